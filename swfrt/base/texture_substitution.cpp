#include "swfrt/base/texture_substitution.h"

#include <zlib.h>

#include <algorithm>

#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/log.h"

namespace swfrt
{

namespace
{

texture_loader_callback s_texture_loader_callback = nullptr;

} // namespace

void register_texture_loader_callback(texture_loader_callback callback)
{
	s_texture_loader_callback = callback;
}

texture_loader_callback get_texture_loader_callback()
{
	return s_texture_loader_callback;
}

void substitute_bitmap_character(const kx_string& name, bitmap_character_def* bitmap, movie_definition_sub*)
{
	if (!s_texture_loader_callback || !bitmap)
		return;
	bitmap_info* info = bitmap->get_bitmap_info();
	if (!info)
		return;
	if (pelune::video::ITexture* texture = s_texture_loader_callback(name.c_str(), info->get_width(), info->get_height()))
		info->set_texture(texture);
}

bool inflate_wrapper(kx_file* in, void* buffer, int size, int max_input)
{
	z_stream z = z_stream();
	z.next_out = static_cast<Bytef*>(buffer);
	z.avail_out = static_cast<uInt>(size);
	int err = inflateInit(&z);
	if (err != Z_OK)
	{
		log_error("error: inflate_wrapper() inflateInit() returned %d\n", err);
		return false;
	}
	// Input goes in blocks and what zlib did not take is given back to the file, so that the
	// file ends right after the stream; a file that cannot seek is read a byte at a time.
	const int start = in->get_position();
	const bool seekable = in->set_position(start) == kx_file::KX_FILE_NO_ERROR;
	const int block = seekable ? 16384 : 1;
	Bytef input[16384];
	bool ok = false;
	for (int taken = 0; taken < max_input;)
	{
		const int got = in->read_bytes(input, std::min(block, max_input - taken));
		// The input ran out before the end of the stream.
		if (got <= 0)
			break;
		taken += got;
		z.next_in = input;
		z.avail_in = static_cast<uInt>(got);
		err = inflate(&z, Z_SYNC_FLUSH);
		const bool done = err == Z_STREAM_END;
		// A full output buffer leaves nothing more to decode.
		const bool stop = done || err != Z_OK || z.avail_out == 0;
		if (seekable && stop && z.avail_in > 0)
			in->set_position(in->get_position() - static_cast<int>(z.avail_in));
		if (done)
		{
			ok = true;
			break;
		}
		if (stop)
		{
			if (err != Z_OK)
				log_error("error: inflate_wrapper() inflate() returned %d\n", err);
			ok = err == Z_OK;
			break;
		}
	}
	err = inflateEnd(&z);
	if (err != Z_OK)
		log_error("error: inflate_wrapper() inflateEnd() return %d\n", err);
	return ok;
}

} // namespace swfrt
