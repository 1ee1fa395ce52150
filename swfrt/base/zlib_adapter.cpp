/*
 * Presents a zlib stream inside one file as a readable file of its own. make_inflater hands a heap
 * record to a kx_file as its data pointer, together with static callbacks that cast it back. Reads
 * and both kinds of seek go through inflate_into, which pulls compressed bytes from the source in
 * windows and keeps logical_position, the count of bytes delivered so far. The source's position
 * is moved by this reading, so others should not use it until close has put it back.
 */
#include "swfrt/base/zlib_adapter.h"

#include <cstring>
#include <zlib.h>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"

namespace swfrt
{
namespace zlib_adapter
{

namespace
{
namespace zlibstream {

const int k_window = 4096;

int s_restart_count = 0;

struct inflater : public player_allocated
{
	explicit inflater(kx_file* src)
		: source(src), initial_position(src->get_position()), logical_position(0), at_eof(false), error(0)
	{
		std::memset(&zstream, 0, sizeof(zstream));
	}

	int inflate_into(unsigned char* dst, int bytes);
	void restart();

	static int read(void* dst, int bytes, void* data);
	static int write(const void*, int, void*) { return 0; }
	static int seek(int position, void* data);
	static int seek_to_end(void* data);
	static int tell(const void* data);
	static bool get_eof(void* data);
	static int close(void* data);

	kx_file* source;
	z_stream zstream;
	int initial_position;
	int logical_position;
	bool at_eof;
	unsigned char input[k_window];
	int error;
};

// May return fewer bytes than asked for, at the end of the stream, on a fault or when the source
// runs dry; bytes produced before the stop still count.
int inflater::inflate_into(unsigned char* dst, int bytes)
{
	if (error || at_eof || bytes <= 0)
		return 0;
	zstream.next_out = dst;
	zstream.avail_out = static_cast<uInt>(bytes);
	while (zstream.avail_out > 0)
	{
		if (zstream.avail_in == 0)
		{
			const int got = source->read_bytes(input, k_window);
			// A source with no more bytes just ends the read: neither at_eof nor error is set, so
			// a later call tries the source again.
			if (got <= 0)
				break;
			zstream.next_in = input;
			zstream.avail_in = static_cast<uInt>(got);
		}
		const int result = ::inflate(&zstream, Z_SYNC_FLUSH);
		if (result == Z_STREAM_END)
		{
			at_eof = true;
			break;
		}
		if (result != Z_OK)
		{
			log_error("error: inflate failed (%d)\n", result);
			error = 1;
			break;
		}
	}
	const int produced = bytes - static_cast<int>(zstream.avail_out);
	logical_position += produced;
	return produced;
}

void inflater::restart()
{
	++s_restart_count;
	error = 0;
	at_eof = false;
	if (inflateReset(&zstream) != Z_OK)
		error = 1;
	// The read-ahead belongs to the old source position and must be dropped, or the fresh inflate
	// state would start on bytes from mid-stream.
	zstream.next_in = nullptr;
	zstream.avail_in = 0;
	zstream.next_out = nullptr;
	zstream.avail_out = 0;
	source->set_position(initial_position);
	logical_position = 0;
}

int inflater::read(void* dst, int bytes, void* data)
{
	return static_cast<inflater*>(data)->inflate_into(static_cast<unsigned char*>(dst), bytes);
}

// Going from 10000 back to 5000 restarts at 0, then inflates 4096 and 904 bytes into scratch. A
// target past the end stops at the end, and the position reached is returned.
int inflater::seek(int position, void* data)
{
	inflater* file = static_cast<inflater*>(data);
	if (file->error)
		return file->logical_position;
	if (position < file->logical_position)
		file->restart();
	unsigned char scratch[k_window];
	while (file->logical_position < position && !file->error)
	{
		const int step = position - file->logical_position < k_window ? position - file->logical_position : k_window;
		if (file->inflate_into(scratch, step) == 0)
			break;
	}
	return file->logical_position;
}

int inflater::seek_to_end(void* data)
{
	inflater* file = static_cast<inflater*>(data);
	unsigned char scratch[k_window];
	while (!file->error && file->inflate_into(scratch, k_window) > 0)
	{
	}
	return file->logical_position;
}

int inflater::tell(const void* data)
{
	return static_cast<const inflater*>(data)->logical_position;
}

bool inflater::get_eof(void* data)
{
	return static_cast<inflater*>(data)->at_eof;
}

int inflater::close(void* data)
{
	inflater* file = static_cast<inflater*>(data);
	// The source goes on right after the compressed bytes, not after the read-ahead.
	if (file->zstream.avail_in > 0)
		file->source->set_position(file->source->get_position() - static_cast<int>(file->zstream.avail_in));
	const int result = inflateEnd(&file->zstream) == Z_OK ? 0 : kx_file::KX_FILE_CLOSE_ERROR;
	delete file;
	return result;
}

} // namespace zlibstream

} // namespace

int get_restart_count()
{
	return zlibstream::s_restart_count;
}

kx_file* make_inflater(kx_file* source)
{
	zlibstream::inflater* record = new (swf::MEMHINT_DEFAULT) zlibstream::inflater(source);
	if (!record)
		return nullptr;
	if (inflateInit(&record->zstream) != Z_OK)
	{
		log_error("error: inflateInit failed\n");
		// The file is still made, but with error set its reads deliver nothing.
		record->error = 1;
	}
	kx_file* file = new (swf::MEMHINT_DEFAULT) kx_file(record, zlibstream::inflater::read, zlibstream::inflater::write, zlibstream::inflater::seek,
		zlibstream::inflater::seek_to_end, zlibstream::inflater::tell, zlibstream::inflater::get_eof, zlibstream::inflater::close);
	// No file took over the record, so it is released here.
	if (!file)
		zlibstream::inflater::close(record);
	return file;
}

} // namespace zlib_adapter
} // namespace swfrt
