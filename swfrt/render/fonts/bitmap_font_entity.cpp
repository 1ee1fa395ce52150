/*
 * Answers glyph box requests from a cache of records, and on a miss asks the subclass for metrics
 * only, without decoding pixels. The records belong to the entity and die with it.
 */
#include "swfrt/render/fonts/bitmap_font_entity.h"

#include <cstring>

#include "swfrt/base/log.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/fonts/bitmap_glyph_data.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/glyph_entity.h"

namespace swfrt
{

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* source, const kx_string& path)
	: m_source(source), m_path(path)
{
}

bitmap_font_entity::~bitmap_font_entity()
{
	for (hash<uint64_t, glyph_entity*>::const_iterator it = m_boxes.begin(); it != m_boxes.end(); ++it)
		delete it->second;
	m_boxes.clear();
}

bitmap_info* bitmap_font_entity::get_char_image(uint16_t code, int size, rect& box, float& advance)
{
	bitmap_glyph_texture_cache* cache = m_source->get_texture_cache();
	// The code fills the low 16 bits and the size starts above them: code 65 at size 12 gives
	// 786497.
	const uint64_t key = static_cast<uint64_t>(code) | (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 16);
	glyph_entity* record = nullptr;
	if (m_boxes.get(key, &record))
	{
		box = record->m_bounds;
		advance = record->m_advance;
		return cache ? cache->get_bitmap() : nullptr;
	}
	bitmap_glyph_metrics metrics;
	if (!get_char_image(nullptr, code, size, &metrics))
		return nullptr;
	if (!cache)
	{
		log_error("bitmap texture cache not initialized\n");
		return nullptr;
	}
	// The size request must match the one in bitmap_glyph_texture_cache::add_glyph_region, since
	// the box is a fraction of that region.
	int w = metrics.m_width + 1;
	int h = metrics.m_height + 1;
	cache->get_region_size_requirement(w, h);
	record = new (swf::MEMHINT_DEFAULT) glyph_entity();
	record->m_bounds.m_x_max = static_cast<float>(metrics.m_width) / w;
	// The minimum is the pen origin, not the left edge: a cell 24 wide in a region of 32 with
	// origin column 4 gives 0.125 to 0.75. The y minimum is likewise the baseline. Width and
	// height must not be 0, as both divide.
	record->m_bounds.m_x_min = record->m_bounds.m_x_max * metrics.m_origin_column / metrics.m_width;
	record->m_bounds.m_y_max = static_cast<float>(metrics.m_height) / h;
	record->m_bounds.m_y_min = (static_cast<float>(metrics.m_baseline_row) / metrics.m_height) * record->m_bounds.m_y_max;
	record->m_advance = metrics.m_advance * 20.0f;
	m_boxes.set(key, record);
	box = record->m_bounds;
	advance = record->m_advance;
	return cache->get_bitmap();
}

void bitmap_font_entity::copy_argb(const uint8_t* source, int x, int y, int source_pitch, uint8_t* destination,
	int bytes_per_row, int rows)
{
	for (int row = 0; row < rows; ++row)
		std::memcpy(destination + row * bytes_per_row, source + (y + row) * source_pitch + x * 4,
			static_cast<size_t>(bytes_per_row));
}

} // namespace swfrt
