#ifndef SWFRT_RENDER_BITMAP_GLYPH_DATA_H
#define SWFRT_RENDER_BITMAP_GLYPH_DATA_H

#include <cstdint>

namespace swfrt
{

//! A decoded bitmap-font glyph: 4-byte pixels in the file's byte order, rows pitch bytes apart.
struct bitmap_glyph_data
{
	int m_pitch = 0;
	int m_width = 0;
	int m_height = 0;
	const uint8_t* m_pixels = nullptr;
};

//! Where a bitmap-font glyph sits on the pen and baseline, its cell and its advance (1/1024 em).
struct bitmap_glyph_metrics
{
	int m_origin_column = 0;
	int m_baseline_row = 0;
	int m_width = 0;
	int m_height = 0;
	int m_advance = 0;
};

} // namespace swfrt

#endif
