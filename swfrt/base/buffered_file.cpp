/*
 * Wraps a file in a second kx_file that serves reads from a 4096-byte window. The callbacks get
 * the shared record back as their data pointer. The position callers see is window_start + offset,
 * which lags behind the source's own while bytes are unconsumed, so nothing else should move the
 * source meanwhile. Closing deletes the record but not the source, which must outlive the wrapper.
 */
#include <cstring>

#include "swfrt/base/kx_file.h"

namespace swfrt
{

namespace
{

const int k_window = 4096;

// A read-ahead window over a source that stays open; the bit stream's small reads land here.
struct buffered_file : public player_allocated
{
	explicit buffered_file(kx_file* src) : source(src), window_start(0), unconsumed(0), offset(0) {}

	// Call it after the source has moved: the new window starts where the source now stands.
	void drop_window()
	{
		window_start = source->get_position();
		unconsumed = 0;
		offset = 0;
	}

	static int read(void* dst, int bytes, void* data);
	static int write(const void*, int, void*) { return 0; }
	static int seek(int position, void* data);
	static int seek_to_end(void* data);
	static int tell(const void* data);
	static bool get_eof(void* data);
	static int close(void* data);

	kx_file* source;
	unsigned char window[k_window];
	int window_start;
	int unconsumed;
	int offset;
};

int buffered_file::read(void* dst, int bytes, void* data)
{
	buffered_file* file = static_cast<buffered_file*>(data);
	unsigned char* out = static_cast<unsigned char*>(dst);
	int total = 0;
	while (bytes > 0)
	{
		if (file->unconsumed == 0)
		{
			// Taken before the read, which advances the source past the window.
			file->window_start = file->source->get_position();
			file->offset = 0;
			const int got = file->source->read_bytes(file->window, k_window);
			if (got <= 0)
				return total;
			file->unconsumed = got;
		}
		const int count = bytes < file->unconsumed ? bytes : file->unconsumed;
		std::memcpy(out + total, file->window + file->offset, static_cast<std::size_t>(count));
		file->offset += count;
		file->unconsumed -= count;
		bytes -= count;
		total += count;
	}
	return total;
}

int buffered_file::seek(int position, void* data)
{
	buffered_file* file = static_cast<buffered_file*>(data);
	// Bytes valid in the window, consumed or not. A target among them needs no source access: with
	// the window at 1000 and offset 100, seeking to 1050 sets offset 50 and gives 50 bytes back to
	// unconsumed.
	const int held = file->offset + file->unconsumed;
	const bool outside = held == 0 || position < file->window_start || position - file->window_start >= k_window
		|| position - file->window_start > held;
	if (outside)
	{
		file->source->set_position(position);
		file->drop_window();
	}
	else
	{
		const int new_offset = position - file->window_start;
		file->unconsumed -= new_offset - file->offset;
		file->offset = new_offset;
	}
	return file->window_start + file->offset;
}

int buffered_file::seek_to_end(void* data)
{
	buffered_file* file = static_cast<buffered_file*>(data);
	file->source->go_to_end();
	file->drop_window();
	return 0;
}

int buffered_file::tell(const void* data)
{
	const buffered_file* file = static_cast<const buffered_file*>(data);
	return file->window_start + file->offset;
}

bool buffered_file::get_eof(void* data)
{
	buffered_file* file = static_cast<buffered_file*>(data);
	// The source may reach its end while the window still holds bytes, so both must be used up.
	return file->unconsumed == 0 && file->source->get_eof();
}

int buffered_file::close(void* data)
{
	delete static_cast<buffered_file*>(data);
	return 0;
}

} // namespace

kx_file* get_buffered_file(kx_file* source)
{
	buffered_file* record = new (swf::MEMHINT_DEFAULT) buffered_file(source);
	if (!record)
		return nullptr;
	record->window_start = source->get_position();
	kx_file* file = new (swf::MEMHINT_DEFAULT) kx_file(record, buffered_file::read, buffered_file::write, buffered_file::seek,
		buffered_file::seek_to_end, buffered_file::tell, buffered_file::get_eof, buffered_file::close);
	// Without a wrapper the close callback can never run, so the record is freed here.
	if (!file)
		delete record;
	return file;
}

} // namespace swfrt
