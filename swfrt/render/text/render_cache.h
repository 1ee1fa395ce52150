#ifndef SWFRT_RENDER_RENDER_CACHE_H
#define SWFRT_RENDER_RENDER_CACHE_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/rgba.h"

namespace swfrt
{

class bitmap_info;
class character;

//! The bitmap quads drawn for one text field, replayed by the render handler instead of laying
//! the glyphs out again while the glyph textures stay as they were.
class render_cache : public player_allocated
{
public:
	//! One drawn quad: its bitmap and colour, and its ranges in the lists.
	struct record
	{
		bitmap_info* m_bitmap;
		rgba m_color;
		int m_first_position;
		int m_position_count;
		int m_first_index;
		int m_index_count;
	};

	struct position
	{
		float m_x;
		float m_y;
		float m_z;
	};

	struct uv
	{
		float m_u;
		float m_v;
	};

	//! All-ones stamps: the first validity test always finds a change.
	render_cache();

	//! Whether ch's recorded draw list can be replayed: true unless a glyph texture cache of
	//! its player's context was reset (or regions taken back) since the last test.
	bool is_valid(character* ch);
	//! Back to all-ones stamps: the next test finds a change.
	void invalidate();
	void clear();

	// Glyph texture cache stamps at the last test that found a change: low and high words of the
	// FreeType cache's, then of the bitmap-font cache's.
	uint32_t m_glyph_stamp_low;
	uint32_t m_glyph_stamp_high;
	uint32_t m_bitmap_glyph_stamp_low;
	uint32_t m_bitmap_glyph_stamp_high;

	array<record> m_records;
	array<position> m_positions;
	array<uv> m_uvs;
	array<unsigned short> m_indices;
};

} // namespace swfrt

#endif
