/*
 * Finds a glyph's region by key, or decodes the glyph and copies it into a free one. Adding a
 * glyph locks the texels and leaves them locked, so that further glyphs go in under the same lock.
 */
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"

#include <cstring>

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/render/fonts/bitmap_font_entity.h"
#include "swfrt/render/fonts/bitmap_glyph_data.h"

namespace swfrt
{

bitmap_glyph_texture_cache::bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false)
{
}

// The size is cut to 16 bits, so get_glyph_region refuses larger ones, which would share a key.
texture_cache::key bitmap_glyph_texture_cache::glyph_key(uint16_t code, const bitmap_font_entity* entity, int size)
{
	const uint64_t address = reinterpret_cast<uintptr_t>(entity);
	uint32_t words[4];
	words[0] = static_cast<uint32_t>(address);
	words[1] = static_cast<uint32_t>(address >> 32);
	words[2] = code | (static_cast<uint32_t>(size & 0xFFFF) << 16);
	words[3] = 0;
	key k;
	std::memcpy(k.m_bytes, words, sizeof(words));
	return k;
}

void bitmap_glyph_texture_cache::get_glyph_region(uint16_t code, bitmap_font_entity* entity, int size, rect& region)
{
	if (!entity || size <= 0 || size > 0xFFFF)
		return;
	const key k = glyph_key(code, entity, size);
	texture_cache::region* found = nullptr;
	if (!get_used_regions().get(k, &found))
	{
		// A glyph that cannot be decoded must not empty the texture.
		if (!entity->get_char_image(nullptr, code, size, nullptr))
			return;
		if (!add_glyph_region(code, entity, size))
		{
			// Drawing already queued may still use the old texels, so it is flushed before they
			// are given up.
			if (s_render_handler)
				s_render_handler->flush();
			reset();
			add_glyph_region(code, entity, size);
		}
		if (!get_used_regions().get(k, &found))
			return;
	}
	// Regions are counted in cells of 16 texels. In a texture 256 wide, index 35 is column 3 of
	// row 2, so the region starts at (48, 32).
	const int cells_per_row = get_bitmap()->get_width() / 16;
	const int index = get_region_index(found);
	region.m_x_min = 16.0f * (index % cells_per_row);
	region.m_y_min = 16.0f * (index / cells_per_row);
	region.m_x_max = region.m_x_min + 16.0f * found->m_width;
	region.m_y_max = region.m_y_min + 16.0f * found->m_height;
}

bool bitmap_glyph_texture_cache::add_glyph_region(uint16_t code, bitmap_font_entity* entity, int size)
{
	bitmap_info* bitmap = get_bitmap();
	if (!get_locked_texels())
	{
		if (!lock_texels())
			return false;
		// With no region in use the whole texture starts out transparent.
		if (get_used_regions().size() == 0)
			std::memset(get_locked_texels(), 0, static_cast<size_t>(bitmap->get_width()) * bitmap->get_height() * 4);
	}
	bitmap_glyph_data data;
	if (!entity->get_char_image(&data, code, size, nullptr))
		return false;
	// The extra column and row leave a blank margin after the glyph, so that its neighbour does
	// not touch it.
	int w = data.m_width + 1;
	int h = data.m_height + 1;
	get_region_size_requirement(w, h);
	region* r = find_available_region(w, h);
	if (!r)
		return false;
	stamp(r);
	get_used_regions().set(glyph_key(code, entity, size), r);

	const int texture_width = bitmap->get_width();
	const int cells_per_row = texture_width / 16;
	const int index = get_region_index(r);
	const int row_bytes = texture_width * 4;
	uint8_t* origin = get_locked_texels() + ((index / cells_per_row) * 16 * texture_width + (index % cells_per_row) * 16) * 4;
	// The whole rounded region is cleared, since the glyph covers only part of it and an earlier
	// one may have left pixels there.
	for (int y = 0; y < h; ++y)
		std::memset(origin + y * row_bytes, 0, static_cast<size_t>(w) * 4);
	for (int y = 0; y < data.m_height; ++y)
		std::memcpy(origin + y * row_bytes, data.m_pixels + y * data.m_pitch, static_cast<size_t>(data.m_width) * 4);
	return true;
}

} // namespace swfrt
