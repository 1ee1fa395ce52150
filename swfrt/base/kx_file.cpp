/*
 * Routes byte input and output through a table of function pointers over an opaque handle. The
 * constructors differ in the handle and table they install, and forget() empties both, after a
 * close or when a handle turns out null. Each primitive therefore tests its own pointer and falls
 * back to a neutral answer, so a closed or unopened file can still be called. The copying and
 * string helpers are loops over those primitives. The error code is set during construction and
 * stays as it was after a close.
 */
#include "swfrt/base/kx_file.h"

#include <cstdarg>
#include <cstring>

#include "swfrt/base/host_hooks.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/memory_file.h"

namespace swfrt
{

namespace
{

const int k_chunk = 4096;

} // namespace

kx_file::kx_file(void* data, read_func read, write_func write, seek_func seek, seek_to_end_func seek_to_end,
	tell_func tell, get_eof_func get_eof, close_func close)
	: m_data(data), m_read(read), m_write(write), m_seek(seek), m_seek_to_end(seek_to_end), m_tell(tell),
	  m_get_eof(get_eof), m_close(close), m_error(KX_FILE_NO_ERROR)
{
}

kx_file::kx_file(const char* path, const char* mode)
	: kx_file(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
	// The delegated constructor left the table empty, and it is filled only once the open
	// succeeds. After a failed open there is thus no close function for the destructor to call.
	const host_hooks& hooks = get_host_hooks();
	m_data = hooks.open(path, mode);
	if (!m_data)
	{
		m_error = KX_FILE_OPEN_ERROR;
		return;
	}
	m_read = hooks.read;
	m_write = hooks.write;
	m_seek = hooks.seek;
	m_seek_to_end = hooks.seek_to_end;
	m_tell = hooks.tell;
	m_get_eof = hooks.get_eof;
	m_close = hooks.close;
}

kx_file::kx_file(FILE* file, bool auto_close)
	: kx_file(file, default_host_hooks().read, default_host_hooks().write, default_host_hooks().seek,
		  default_host_hooks().seek_to_end, default_host_hooks().tell, default_host_hooks().get_eof,
		  auto_close ? default_host_hooks().close : nullptr)
{
	// The table is already installed here, so a null stream has to clear it, or later calls would
	// hand the null handle to the stdio functions.
	if (!file)
	{
		forget();
		m_error = KX_FILE_OPEN_ERROR;
	}
}

kx_file::kx_file(memory_buffer_enum)
	: kx_file(new (swf::MEMHINT_DEFAULT) memory_file, memory_file::read, memory_file::write, memory_file::seek,
		  memory_file::seek_to_end, memory_file::tell, memory_file::get_eof, memory_file::close)
{
	// Without an object behind the handle, the memory functions must not stay reachable.
	if (!m_data)
	{
		forget();
		m_error = KX_FILE_OPEN_ERROR;
	}
}

kx_file::kx_file(memory_buffer_enum, int size, void* data)
	: kx_file(new (swf::MEMHINT_DEFAULT) memory_file(data, size), memory_file::read, memory_file::write,
		  memory_file::seek, memory_file::seek_to_end, memory_file::tell, memory_file::get_eof, memory_file::close)
{
	if (!m_data)
	{
		forget();
		m_error = KX_FILE_OPEN_ERROR;
	}
}

kx_file::~kx_file()
{
	close();
}

void kx_file::forget()
{
	m_data = nullptr;
	m_read = nullptr;
	m_write = nullptr;
	m_seek = nullptr;
	m_seek_to_end = nullptr;
	m_tell = nullptr;
	m_get_eof = nullptr;
	m_close = nullptr;
}

int kx_file::close()
{
	// The result is taken before the pointers are cleared. Clearing them makes a second close, or
	// the destructor after an explicit close, return 0 without releasing the handle twice.
	const int result = m_close ? m_close(m_data) : 0;
	forget();
	return result;
}

int kx_file::read_bytes(void* dst, int bytes)
{
	// Counts of zero or less never reach the read function.
	return m_read && bytes > 0 ? m_read(dst, bytes, m_data) : 0;
}

int kx_file::write_bytes(const void* src, int bytes)
{
	return m_write && bytes > 0 ? m_write(src, bytes, m_data) : 0;
}

int kx_file::set_position(int position)
{
	return m_seek ? m_seek(position, m_data) : KX_FILE_SEEK_ERROR;
}

int kx_file::go_to_end()
{
	return m_seek_to_end ? m_seek_to_end(m_data) : KX_FILE_SEEK_ERROR;
}

int kx_file::get_position() const
{
	return m_tell ? m_tell(m_data) : 0;
}

bool kx_file::get_eof()
{
	// With no function installed the file counts as ended, which stops loops such as the one in
	// copy_to.
	return m_get_eof ? m_get_eof(m_data) : true;
}

int kx_file::read_fully(membuf* buffer, int bytes)
{
	// Negative and oversized counts both become the buffer's size: asking for 300 bytes with a
	// 100-byte buffer reads at most 100.
	if (bytes < 0 || bytes > buffer->size())
		bytes = buffer->size();
	unsigned char* dst = static_cast<unsigned char*>(buffer->data());
	if (!dst || buffer->is_read_only())
		return 0;
	int total = 0;
	// One read may deliver less than was asked for, so the loop continues behind the bytes already
	// stored.
	while (total < bytes && m_error == KX_FILE_NO_ERROR && !get_eof())
	{
		const int got = read_bytes(dst + total, bytes - total);
		if (got <= 0)
			break;
		total += got;
	}
	return total;
}

int kx_file::copy_bytes(kx_file* source, int bytes)
{
	unsigned char chunk[k_chunk];
	int written = 0;
	while (bytes > 0)
	{
		// A request for 10000 bytes is read as 4096, 4096 and 1808.
		const int got = source->read_bytes(chunk, bytes < k_chunk ? bytes : k_chunk);
		// A source that gives nothing more ends the copy.
		if (got <= 0)
			break;
		const int put = write_bytes(chunk, got);
		written += put > 0 ? put : 0;
		// A short write ends the copy, although the source has already moved past the whole chunk.
		if (put < got)
			break;
		bytes -= got;
	}
	return written;
}

int kx_file::copy_from(kx_file* source)
{
	int copied = 0;
	unsigned char byte;
	while (!source->get_eof() && source->get_error() == KX_FILE_NO_ERROR)
	{
		// A source that reports no end but gives no bytes (a failed inflater) ends it too.
		if (source->read_bytes(&byte, 1) != 1 || write_bytes(&byte, 1) != 1)
			break;
		++copied;
	}
	return copied;
}

int kx_file::copy_to(membuf* buffer)
{
	int total = 0;
	while (!get_eof())
	{
		const int old = buffer->size();
		// The buffer grows by a full chunk first and is then trimmed to what arrived: 10 bytes
		// become 4106, and after a read of 300 bytes, 310. The data pointer is fetched after the
		// growth because that can move the block.
		if (!buffer->resize(old + k_chunk))
			break;
		const int got = read_bytes(static_cast<unsigned char*>(buffer->data()) + old, k_chunk);
		buffer->resize(old + (got > 0 ? got : 0));
		if (got <= 0)
			break;
		total += got;
	}
	return total;
}

int kx_file::write_string(const char* s)
{
	return write_bytes(s, static_cast<int>(std::strlen(s)) + 1);
}

int kx_file::read_string(char* buffer, int max_bytes, char delimiter)
{
	if (max_bytes < 1)
		return -1;
	for (int i = 0; i < max_bytes; ++i)
	{
		char c = 0;
		if (read_bytes(&c, 1) != 1)
		{
			buffer[i] = 0;
			return -1;
		}
		if (c == delimiter)
		{
			buffer[i] = 0;
			return i;
		}
		buffer[i] = c;
	}
	// The buffer is full without a delimiter, so its last byte gives way to the terminator. With
	// max_bytes 4, "abcdef" leaves "abc", and the "d" has been consumed as well.
	buffer[max_bytes - 1] = 0;
	return -1;
}

int kx_file::printf(const char* format, ...)
{
	char text[1000];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	// The length is measured on the stored text, since the result of vsnprintf counts characters
	// that were cut off too.
	return write_bytes(text, static_cast<int>(std::strlen(text)));
}

} // namespace swfrt
