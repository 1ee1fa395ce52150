/*
 * Creates pixel images, shrinks them to their next mip level within their own storage, and writes
 * them out as TGA. The factories share one template that turns a failed pixel allocation into
 * null, so callers test only the pointer. The mip functions differ just in the channel count they
 * pass down.
 */
#include "swfrt/base/image.h"

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"

namespace swfrt
{

namespace
{

template <typename T>
T* create_image(int width, int height)
{
	T* image = new (swf::MEMHINT_DEFAULT) T(width, height);
	// The object can exist without its pixels, as the constructor reports failure only through
	// is_valid().
	if (image && !image->is_valid())
	{
		log_error("error: cannot create a %dx%d image\n", width, height);
		delete image;
		return nullptr;
	}
	return image;
}

// Averages 2x2 blocks of channels-byte pixels into the top-left of the same storage: each
// output byte lies at or before every input byte still to be read.
void halve_in_place(image_base* image, int channels, int new_pitch)
{
	const int new_width = image->m_width / 2;
	const int new_height = image->m_height / 2;
	for (int y = 0; y < new_height; ++y)
	{
		const uint8_t* top = scanline(image, 2 * y);
		const uint8_t* bottom = top + image->m_pitch;
		uint8_t* out = image->m_data + static_cast<intptr_t>(y) * new_pitch;
		for (int x = 0; x < new_width; ++x)
		{
			for (int c = 0; c < channels; ++c)
			{
				const int left = 2 * x * channels + c;
				const int sum = top[left] + top[left + channels] + bottom[left] + bottom[left + channels];
				// Four bytes sum to at most 1020, so the shifted result fits a byte; it rounds
				// down: 10, 11, 12 and 14 sum to 47 and give 11.
				out[x * channels + c] = static_cast<uint8_t>(sum >> 2);
			}
		}
	}
}

template <typename T>
void next_miplevel(T* image, int channels)
{
	// Must be worked out, and the pixels halved, before the size and pitch change, because halving
	// finds its source rows with the old values. A 5x4 image becomes 2x2 without averaging.
	const bool even = image->m_width % 2 == 0 && image->m_height % 2 == 0;
	const int new_width = image->m_width / 2 > 1 ? image->m_width / 2 : 1;
	const int new_height = image->m_height / 2 > 1 ? image->m_height / 2 : 1;
	const int new_pitch = T::pitch_for(new_width);
	if (even)
		halve_in_place(image, channels, new_pitch);
	image->m_width = new_width;
	image->m_height = new_height;
	image->m_pitch = new_pitch;
}

void put_le16(uint8_t* p, int v)
{
	p[0] = static_cast<uint8_t>(v & 0xFF);
	p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

} // namespace

image_rgb* create_rgb(int width, int height)
{
	return create_image<image_rgb>(width, height);
}

image_rgba* create_rgba(int width, int height)
{
	return create_image<image_rgba>(width, height);
}

image_alpha* create_alpha(int width, int height)
{
	return create_image<image_alpha>(width, height);
}

void make_next_miplevel(image_rgb* image)
{
	next_miplevel(image, 3);
}

void make_next_miplevel(image_rgba* image)
{
	next_miplevel(image, 4);
}

void write_tga(kx_file* out, image_rgba* image)
{
	uint8_t header[18] = {};
	header[2] = 2;
	put_le16(header + 12, image->m_width);
	put_le16(header + 14, image->m_height);
	header[16] = 32;
	// The descriptor byte left at zero puts the origin at the bottom left, which is why the last
	// row is written first.
	out->write_bytes(header, sizeof(header));
	uint8_t bgra[4 * 256];
	for (int y = image->m_height - 1; y >= 0; --y)
	{
		const uint8_t* row = scanline(image, y);
		for (int x = 0; x < image->m_width; x += 256)
		{
			// Rows go out through the fixed buffer in runs: a width of 600 gives 256, 256 and 88
			// pixels.
			const int count = image->m_width - x < 256 ? image->m_width - x : 256;
			for (int i = 0; i < count; ++i)
			{
				const uint8_t* p = row + 4 * (x + i);
				bgra[4 * i] = p[2];
				bgra[4 * i + 1] = p[1];
				bgra[4 * i + 2] = p[0];
				bgra[4 * i + 3] = p[3];
			}
			out->write_bytes(bgra, 4 * count);
		}
	}
}

} // namespace swfrt
