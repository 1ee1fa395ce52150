/*
 * Turns a movie's image tags into bitmap characters registered under the id in the tag. Lossless
 * and native data is taken from the rest of the tag, inflated if needed and checked against the
 * size the header implies; lossless pixels are then unpacked into an RGB or RGBA image for the
 * renderer. JPEG data is not decoded. Where an image cannot be built or is not wanted, an empty
 * bitmap is registered instead, so the id still has a character.
 */
#include <cstring>

#include "swfrt/base/allocator.h"
#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/render.h"
#include "swfrt/base/image.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/base/texture_substitution.h"

namespace swfrt
{

namespace
{

// Deflate expands at most about 1032 times: a tag whose image needs more cannot be whole, and
// believing its size would let a few bytes ask for gigabytes.
const long long k_max_inflate_ratio = 1032;

// The new info is held first, so it is released again if the character cannot be allocated.
void register_bitmap(movie_definition_sub* m, int id, bitmap_info* info)
{
	smart_ptr<bitmap_info> held = info;
	smart_ptr<bitmap_character> bitmap = new (swf::MEMHINT_DEFAULT) bitmap_character(info, nullptr);
	if (!bitmap)
		return;
	bitmap->set_id(id);
	m->add_bitmap_character(id, bitmap.get_ptr());
}

bool plausible_inflated_size(long long size, int compressed)
{
	// With 9 compressed bytes the limit is 10 * 1032 = 10320. The 31-bit cap keeps the caller's
	// later cast to int exact, so this test has to run before the buffer is resized.
	return size >= 0 && size <= 0x7FFFFFFFLL && size <= (compressed + 1LL) * k_max_inflate_ratio;
}

//! The inflated bytes of the rest of the tag (zeros where the stream fell short), or false (with
//! a log line) when no buffer could be made for them. The compressed bytes are read first, so
//! the size is weighed against what the file really holds, without seeking back.
bool inflate_rest(stream* in, long long size, membuf* out)
{
	membuf compressed;
	in->read_tag_rest(&compressed);
	if (!plausible_inflated_size(size, compressed.size()) || !out->resize(static_cast<int>(size)))
	{
		log_error("bitmap data of %lld bytes does not fit its tag; image left empty\n", size);
		return false;
	}
	if (size == 0)
		return true;
	std::memset(out->data(), 0, static_cast<std::size_t>(size));
	kx_file source(kx_file::memory_buffer, compressed.size(), compressed.data());
	inflate_wrapper(&source, out->data(), static_cast<int>(size), compressed.size());
	return true;
}

void put_pixel(image_base* image, int x, int y, const uint8_t* rgba_bytes, bool alpha)
{
	// The alpha flag must match the kind of image, since it alone decides the pixel stride.
	uint8_t* p = scanline(image, y) + x * (alpha ? 4 : 3);
	std::memcpy(p, rgba_bytes, alpha ? 4 : 3);
}

// The data is the colour table followed by one index a pixel, with rows padded to four bytes: a
// width of 5 takes 8.
void decode_colormapped(const uint8_t* data, int table_size, int width, int height, bool alpha, image_base* image)
{
	const int entry = alpha ? 4 : 3;
	const uint8_t* table = data;
	const uint8_t* rows = data + table_size * entry;
	const int pitch = (width + 3) & ~3;
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			int index = rows[y * pitch + x];
			// An index past the table would pick up row bytes as a colour, so it takes the last
			// entry. There is at least one, as the tag loader adds 1 to the stored count.
			if (index >= table_size)
				index = table_size - 1;
			uint8_t c[4] = {table[index * entry], table[index * entry + 1], table[index * entry + 2], 255};
			if (alpha)
				c[3] = table[index * entry + 3];
			put_pixel(image, x, y, c, alpha);
		}
}

void decode_16bit(const uint8_t* data, int width, int height, bool alpha, image_base* image)
{
	// Two bytes a pixel, with rows padded to four bytes: a width of 3 fills 6 bytes and steps 8.
	const int pitch = (width * 2 + 3) & ~3;
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const uint8_t* p = data + y * pitch + x * 2;
			const unsigned v = p[0] | (p[1] << 8);
			const uint8_t c[4] = {static_cast<uint8_t>((v >> 8) & 0xF8), static_cast<uint8_t>((v >> 3) & 0xFC),
				static_cast<uint8_t>((v << 3) & 0xFF), 255};
			put_pixel(image, x, y, c, alpha);
		}
}

// The alpha must not be 0; the caller handles that case. Colour 64 under alpha 128 gives 64 * 255
// / 128 = 127.
uint8_t unpremultiply(unsigned colour, unsigned a)
{
	// A colour above its alpha is not a valid premultiplied value: it saturates.
	const unsigned straight = colour * 255 / a;
	return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

void decode_32bit(const uint8_t* data, int width, int height, bool alpha, image_base* image)
{
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			// Alpha comes first of the four bytes; for an opaque image it is skipped.
			const uint8_t* p = data + (static_cast<std::size_t>(y) * width + x) * 4;
			const unsigned a = p[0];
			uint8_t c[4] = {p[1], p[2], p[3], 255};
			if (alpha)
			{
				c[3] = static_cast<uint8_t>(a);
				for (int i = 0; i < 3; ++i)
					c[i] = a ? unpremultiply(c[i], a) : 0;
			}
			put_pixel(image, x, y, c, alpha);
		}
}

// Must agree with the layouts the decoders walk, since they do not check for the buffer's end.
// Format 3 with 16 colours and alpha at 5x2 needs 16 * 4 + 8 * 2 = 80 bytes. The sums are 64-bit
// because 65535x65535 pixels of four bytes exceed an int.
long long inflated_size(int format, int table_size, int width, int height, bool alpha)
{
	if (format == 3)
		return table_size * (alpha ? 4LL : 3LL) + static_cast<long long>((width + 3) & ~3) * height;
	if (format == 4)
		return static_cast<long long>((width * 2 + 3) & ~3) * height;
	return 4LL * width * height;
}

bitmap_info* decode_lossless(stream* in, int format, int table_size, int width, int height, bool alpha)
{
	if (format < 3 || format > 5)
		return render::create_bitmap_info_empty();
	membuf data;
	if (!inflate_rest(in, inflated_size(format, table_size, width, height, alpha), &data))
		return render::create_bitmap_info_empty();
	image_base* image = alpha ? static_cast<image_base*>(create_rgba(width, height))
							  : static_cast<image_base*>(create_rgb(width, height));
	if (!image)
		return render::create_bitmap_info_empty();
	const uint8_t* bytes = static_cast<const uint8_t*>(data.data());
	if (format == 3)
		decode_colormapped(bytes, table_size, width, height, alpha, image);
	else if (format == 4)
		decode_16bit(bytes, width, height, alpha, image);
	else
		decode_32bit(bytes, width, height, alpha, image);
	bitmap_info* info = alpha ? render::create_bitmap_info_rgba(static_cast<image_rgba*>(image))
							  : render::create_bitmap_info_rgb(static_cast<image_rgb*>(image));
	delete image;
	return info;
}

void jpeg_loader(stream* in, movie_definition_sub* m, const char* message)
{
	const int id = in->read_u16();
	if (m->get_create_bitmaps() == 0)
		log_error("%s", message);
	register_bitmap(m, id, render::create_bitmap_info_empty());
}

} // namespace

void define_bits_jpeg_loader(stream* in, int, movie_definition_sub* m)
{
	jpeg_loader(in, m, "swfrt is not linked to jpeglib -- can't load jpeg image data!\n");
}

void define_bits_jpeg2_loader(stream* in, int, movie_definition_sub* m)
{
	jpeg_loader(in, m, "swfrt is not linked to jpeglib -- can't load jpeg image data!\n");
}

void define_bits_jpeg3_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	// Steps over the 32-bit field after the id; its value is not used.
	in->read_u32();
	if (m->get_create_bitmaps() == 0)
		log_error("swfrt is not linked to jpeglib/zlib -- can't load jpeg/zipped image data!\n");
	register_bitmap(m, id, render::create_bitmap_info_empty());
}

void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const int format = in->read_u8();
	const int width = in->read_u16();
	const int height = in->read_u16();
	// Only format 3 stores a table count, as one less than the real one: a byte of 255 means 256
	// colours.
	const int table_size = format == 3 ? in->read_u8() + 1 : 0;
	bitmap_info* info = m->get_create_bitmaps() != 0 || in->get_tag_bytes_left() == 0
		? render::create_bitmap_info_empty()
		: decode_lossless(in, format, table_size, width, height, tag_type == 36);
	register_bitmap(m, id, info);
}

void define_native_image_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const int width = in->read_u16();
	const int height = in->read_u16();
	const int compressed = in->read_u8();
	const uint32_t length = in->read_u32();
	membuf* data = new (swf::MEMHINT_DEFAULT) membuf();
	if (!data)
		return;
	bool ok;
	// For compressed data the length is the inflated size, otherwise the number of stored bytes.
	if (compressed)
		ok = inflate_rest(in, length, data);
	else
	{
		// The length is the file's word: the tag must really hold that many bytes.
		ok = length <= static_cast<uint32_t>(in->get_tag_bytes_left()) && in->read_tag_rest(data) >= static_cast<int>(length);
		// Bytes beyond the stated length are cut off: a tag holding 110 with a length of 100 keeps
		// 100.
		if (ok)
			data->resize(static_cast<int>(length));
		else
			log_error("native image of %u bytes does not fit its tag\n", length);
	}
	if (!ok)
	{
		destructp(data);
		register_bitmap(m, id, render::create_bitmap_info_empty());
		return;
	}
	// On success the buffer is handed on and not freed here; the failure path above destroys it.
	register_bitmap(m, id, render::create_bitmap_info_native(width, height, data));
}

} // namespace swfrt
