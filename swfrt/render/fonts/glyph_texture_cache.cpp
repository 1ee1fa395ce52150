/*
 * Places FreeType glyphs in a shared texture and answers where they lie. get_glyph_region() looks
 * for the glyph's key among the used regions and, when it is missing, has add_glyph_region()
 * render the glyph, find a region for it and copy it in, by way of glow_source() or blur_source()
 * when a filter is set. Both filters work in m_scratch, whose content lasts only until the next
 * scratch() call. The texels are locked when a glyph first has to be added, and these methods do
 * not unlock them.
 */
#include "swfrt/render/fonts/glyph_texture_cache.h"

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/render/filters/filter_engine.h"
#include "swfrt/render/filters/sqrt_table.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/glyph_provider.h"

namespace swfrt
{

namespace
{

uint8_t glyph_cache_scaled(uint8_t size, float scale)
{
	const float scaled = size * scale;
	return scaled > 0 ? static_cast<uint8_t>(static_cast<uint32_t>(scaled) & 0xFF) : 0;
}

// The glyph's rendered bitmap, one byte a pixel; a one-bit bitmap is converted into convert.
const FT_Bitmap* glyph_cache_gray_bitmap(FT_Library library, FT_GlyphSlot slot, FT_Bitmap* convert)
{
	if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
		return &slot->bitmap;
	// Conversion gives bytes of 0 and 1; negated as a byte, 1 becomes 255 and 0 stays 0. The
	// caller frees convert only when it is the answer, since it is not initialised otherwise.
	FT_Bitmap_New(convert);
	FT_Bitmap_Convert(library, &slot->bitmap, convert, 1);
	const size_t bytes = static_cast<size_t>(convert->rows) * static_cast<size_t>(convert->pitch);
	for (size_t i = 0; i < bytes; ++i)
		convert->buffer[i] = static_cast<unsigned char>(-convert->buffer[i]);
	return convert;
}

} // namespace

glyph_texture_cache::glyph_texture_cache(glyph_provider* provider, int width, int height)
	: texture_cache(width, height, 1, false), m_provider(provider)
{
}

texture_cache::key glyph_texture_cache::glyph_key(uint16_t code, const face_entity* face, int font_size,
	const filter_info& filter)
{
	const uint64_t address = reinterpret_cast<uintptr_t>(face);
	uint32_t words[4];
	// The face counts by its address, so entries must go before a face is freed. The last word
	// packs the filter sizes into a byte each: blur_x 3 and blur_y 1 give 0x30100.
	words[0] = static_cast<uint32_t>(address);
	words[1] = static_cast<uint32_t>(address >> 32);
	words[2] = code | (static_cast<uint32_t>(font_size & 0xFFFF) << 16);
	words[3] = filter.m_glow | (filter.m_blur_y << 8) | (filter.m_blur_x << 16);
	key k;
	std::memcpy(k.m_bytes, words, sizeof(words));
	return k;
}

void glyph_texture_cache::forget_faces()
{
	m_unloadable.clear();
}

void glyph_texture_cache::get_glyph_region(uint16_t code, face_entity* face, int font_size,
	const filter_info& filter, rect& region)
{
	if (!face || font_size <= 0 || font_size > 0xFFFF)
		return;
	const key k = glyph_key(code, face, font_size, filter);
	texture_cache::region* found = nullptr;
	if (!get_used_regions().get(k, &found))
	{
		if (m_unloadable.find_index(k) >= 0)
			return;
		add_result result = add_glyph_region(code, face, font_size, filter, false);
		if (result == k_no_room)
		{
			// Drawing already queued may still use the region about to be overwritten, so it is
			// flushed before one is reused.
			if (s_render_handler)
				s_render_handler->flush();
			result = add_glyph_region(code, face, font_size, filter, true);
		}
		if (result == k_no_room)
		{
			// No used region was large enough either, so all glyphs give way; a glyph that still
			// finds no room leaves the caller's rect untouched.
			reset();
			result = add_glyph_region(code, face, font_size, filter, false);
		}
		// Only this failure is remembered: a lack of room or pixels can pass, so a later call
		// tries again.
		if (result == k_unloadable)
			m_unloadable.set(k, true);
		if (!get_used_regions().get(k, &found))
			return;
	}
	write_region_rect(found, region);
}

void glyph_texture_cache::write_region_rect(const region* r, rect& out) const
{
	// Regions are counted in 16-pixel blocks, row by row: a texture 256 wide has 16 a row, so
	// index 35 is column 3 of row 2, at x 48 and y 32.
	const int blocks_per_row = get_bitmap()->get_width() / 16;
	const int index = get_region_index(r);
	out.m_x_min = 16.0f * (index % blocks_per_row);
	out.m_y_min = 16.0f * (index / blocks_per_row);
	out.m_x_max = out.m_x_min + 16.0f * r->m_width;
	out.m_y_max = out.m_y_min + 16.0f * r->m_height;
}

glyph_texture_cache::add_result glyph_texture_cache::add_glyph_region(uint16_t code, face_entity* face,
	int font_size, const filter_info& filter, bool reuse)
{
	bitmap_info* bitmap = get_bitmap();
	if (!get_locked_texels())
	{
		if (!lock_texels())
			return k_no_pixels;
		if (get_used_regions().size() == 0)
			std::memset(get_locked_texels(), 0,
				static_cast<size_t>(bitmap->get_width()) * bitmap->get_height() * get_bytes_per_texel());
	}
	const float scale = m_provider->get_scale();
	FT_Face ft = face->get_face();
	FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(font_size * scale));
	if (FT_Load_Char(ft, code, FT_LOAD_RENDER) != 0)
		return k_unloadable;
	FT_Bitmap converted;
	const FT_Bitmap* glyph = glyph_cache_gray_bitmap(m_provider->get_library(), ft->glyph, &converted);

	const int glow = glyph_cache_scaled(filter.m_glow, scale);
	const int blur_x = glyph_cache_scaled(filter.m_blur_x, scale);
	const int blur_y = glyph_cache_scaled(filter.m_blur_y, scale);
	const int pitch = glyph->pitch < 0 ? -glyph->pitch : glyph->pitch;
	const int rows = static_cast<int>(glyph->rows);
	const int width = static_cast<int>(glyph->width) < pitch ? static_cast<int>(glyph->width) : pitch;
	// One spare column and row, plus the filter's reach on both sides: pitch 10, 12 rows and glow
	// 2 need 15 x 17. Glow wins when blur is set too.
	int needed_width = pitch + 1;
	int needed_height = rows + 1;
	if (glow)
	{
		needed_width += 2 * glow;
		needed_height += 2 * glow;
	}
	else
	{
		needed_width += 2 * blur_x;
		needed_height += 2 * blur_y;
	}
	get_region_size_requirement(needed_width, needed_height);

	add_result result = k_no_room;
	if (region* r = reuse ? find_used_region(needed_width, needed_height) : find_available_region(needed_width, needed_height))
	{
		stamp(r);
		get_used_regions().set(glyph_key(code, face, font_size, filter), r);
		// The width and height passed are one less than the needed size, so the last column and
		// row stay blank towards the neighbours.
		if (glow)
			write_glyph(r, glow_source(glyph->buffer, pitch, rows, width, glow, needed_width, needed_height),
				needed_width, needed_height - 1, needed_width - 1, needed_width, needed_height);
		else if (blur_x || blur_y)
			write_glyph(r,
				blur_source(glyph->buffer, pitch, rows, width, blur_x, blur_y, needed_width, needed_height),
				needed_width, needed_height - 1, needed_width - 1, needed_width, needed_height);
		else
			write_glyph(r, glyph->buffer, pitch, rows, width, needed_width, needed_height);
		result = k_added;
	}
	// Freed only now, because the filters and write_glyph() read from its buffer.
	if (glyph == &converted)
		FT_Bitmap_Done(m_provider->get_library(), &converted);
	return result;
}

uint8_t* glyph_texture_cache::scratch(int bytes)
{
	// Grows to half more than asked, so 1000 bytes make room for 1500. The part handed out is
	// cleared, since glow_source() keeps the larger of old and new values and blur_source() needs
	// blank margins.
	if (m_scratch.size() < bytes)
		m_scratch.resize(bytes + bytes / 2);
	std::memset(m_scratch.begin(), 0, static_cast<size_t>(bytes));
	return m_scratch.begin();
}

float glyph_texture_cache::glow_factor(int glow, int dx, int dy)
{
	// glow must be above 0. Glow 2 at (1, 1) has distance 2, so (4 - 2) / 4 * 255 = 127.5 gives
	// index 127; beyond distance 4 the weight is negative and clamps to 0.
	const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
	float weight = static_cast<float>(2 * glow - distance) / (2 * glow) * 255;
	weight = weight < 0 ? 0 : (weight > 255 ? 255 : weight);
	return sqrt_table[sqrt_table[static_cast<int>(weight)]] / 255.0f;
}

const uint8_t* glyph_texture_cache::glow_source(const uint8_t* glyph, int pitch, int rows, int width, int glow,
	int needed_width, int needed_height)
{
	uint8_t* out = scratch(needed_width * needed_height);
	for (int r = 2 * glow + 1; r >= 0; --r)
	{
		for (int c = 2 * glow + 1; c >= 0; --c)
		{
			// Each pass lays the whole glyph down at one offset with that offset's factor, and the
			// largest value stays, so overlaps do not add up. The needed size must cover pitch + 2
			// * glow + 1 columns and rows + 2 * glow + 1 lines to keep the writes in bounds.
			const float factor = glow_factor(glow, c - glow, r - glow);
			for (int y = 0; y < rows; ++y)
			{
				uint8_t* line = out + (y + r) * needed_width + c;
				for (int x = 0; x < width; ++x)
				{
					const float v = glyph[y * pitch + x] * factor;
					const uint8_t b = v >= 255 ? 255 : static_cast<uint8_t>(v);
					if (b > line[x])
						line[x] = b;
				}
			}
		}
	}
	return out;
}

const uint8_t* glyph_texture_cache::blur_source(const uint8_t* glyph, int pitch, int rows, int width, int blur_x,
	int blur_y, int needed_width, int needed_height)
{
	// The buffer has two halves: the first takes the glyph, moved in by the blur sizes so that it
	// can spread to all sides, the second the result.
	const int half = (needed_width + 2 * blur_x) * (needed_height + 2 * blur_y);
	uint8_t* buffer = scratch(2 * half);
	filter_engine::raster source;
	source.m_pixels = const_cast<uint8_t*>(glyph);
	source.m_width = width;
	source.m_height = rows;
	source.m_pitch = pitch;
	filter_engine::raster first;
	first.m_pixels = buffer;
	first.m_x = blur_x;
	first.m_y = blur_y;
	first.m_pitch = needed_width;
	filter_engine::copy(source, first);

	filter_engine::params p;
	p.m_type = filter_engine::k_blur;
	p.m_blur_x = static_cast<float>(blur_x);
	p.m_blur_y = static_cast<float>(blur_y);
	p.m_source.m_pixels = buffer;
	p.m_source.m_width = needed_width - 1;
	p.m_source.m_height = needed_height - 1;
	p.m_source.m_pitch = needed_width;
	p.m_destination = p.m_source;
	p.m_destination.m_pixels = buffer + half;
	filter_engine::apply(p);
	return p.m_destination.first_pixel();
}

void glyph_texture_cache::write_glyph(const region* r, const uint8_t* source, int source_pitch, int rows,
	int width, int needed_width, int needed_height)
{
	const int texture_width = get_bitmap()->get_width();
	const int blocks_per_row = texture_width / 16;
	const int index = get_region_index(r);
	const int row_bytes = texture_width * get_bytes_per_texel();
	uint8_t* destination =
		get_locked_texels() + ((16 * (index / blocks_per_row)) * texture_width + 16 * (index % blocks_per_row)) * get_bytes_per_texel();
	// A reused region still holds its former glyph, and the new one may be smaller, so the needed
	// area is cleared first.
	for (int y = 0; y < needed_height; ++y)
		std::memset(destination + y * row_bytes, 0, static_cast<size_t>(needed_width) * get_bytes_per_texel());
	for (int y = 0; y < rows; ++y)
	{
		const uint8_t* in = source + y * source_pitch;
		uint8_t* out = destination + y * row_bytes;
		if (get_bytes_per_texel() == 1)
		{
			std::memcpy(out, in, static_cast<size_t>(width));
			continue;
		}
		for (int x = 0; x < width; ++x)
		{
			out[4 * x + 0] = 255;
			out[4 * x + 1] = 255;
			out[4 * x + 2] = 255;
			out[4 * x + 3] = in[x];
		}
	}
}

} // namespace swfrt
