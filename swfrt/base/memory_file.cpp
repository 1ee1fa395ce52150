/*
 * Implements file operations over a byte buffer, each taking the memory_file as an untyped handle.
 * The methods share one position and keep it between 0 and the buffer's size: reads and writes
 * advance it, seeks clamp it. The handle is valid until close deletes it.
 */
#include "swfrt/base/memory_file.h"

#include <climits>
#include <cstring>

#include "swfrt/base/kx_file.h"

namespace swfrt
{

int memory_file::read(void* dst, int bytes, void* data)
{
	memory_file* file = static_cast<memory_file*>(data);
	const int left = file->buffer.size() - file->position;
	// With 10 bytes and position 8, a request for 5 returns 2, and the next one returns 0.
	const int count = bytes < left ? bytes : left;
	if (count <= 0)
		return 0;
	std::memcpy(dst, static_cast<const unsigned char*>(file->buffer.data()) + file->position, static_cast<std::size_t>(count));
	file->position += count;
	return count;
}

int memory_file::write(const void* src, int bytes, void* data)
{
	memory_file* file = static_cast<memory_file*>(data);
	// A file over the caller's bytes never writes them.
	if (bytes <= 0 || file->read_only || bytes > INT_MAX - file->position)
		return 0;
	const int end = file->position + bytes;
	// Only a write past the end grows the buffer; if that fails, nothing is written and the
	// position stays.
	if (end > file->buffer.size() && !file->buffer.resize(end))
		return 0;
	std::memcpy(static_cast<unsigned char*>(file->buffer.data()) + file->position, src, static_cast<std::size_t>(bytes));
	file->position = end;
	return bytes;
}

int memory_file::seek(int position, void* data)
{
	memory_file* file = static_cast<memory_file*>(data);
	if (position < 0)
	{
		file->position = 0;
		return kx_file::KX_FILE_SEEK_ERROR;
	}
	// An out-of-range target reports an error yet still moves the position, here to the end.
	if (position > file->buffer.size())
	{
		file->position = file->buffer.size();
		return kx_file::KX_FILE_SEEK_ERROR;
	}
	file->position = position;
	return 0;
}

int memory_file::seek_to_end(void* data)
{
	memory_file* file = static_cast<memory_file*>(data);
	file->position = file->buffer.size();
	return 0;
}

int memory_file::tell(const void* data)
{
	return static_cast<const memory_file*>(data)->position;
}

bool memory_file::get_eof(void* data)
{
	const memory_file* file = static_cast<const memory_file*>(data);
	// True as soon as the position reaches the end, before a read has come up short.
	return file->position >= file->buffer.size();
}

int memory_file::close(void* data)
{
	delete static_cast<memory_file*>(data);
	return 0;
}

} // namespace swfrt
