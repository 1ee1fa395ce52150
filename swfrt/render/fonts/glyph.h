#ifndef SWFRT_RENDER_GLYPH_H
#define SWFRT_RENDER_GLYPH_H

#include <cstdint>

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

//! One glyph of a text layout as a font answers it: an image from a device glyph source with
//! its box (origin offsets and the covered share of the image), or an index into the font's
//! outlines, and the advance.
struct glyph
{
	//! Inline pictures of a text field use kind 2; font glyphs kind 0.
	enum { k_font_glyph = 0, k_picture = 2 };

	float m_advance = 512;
	smart_ptr<bitmap_info> m_image;
	rect m_bounds;
	//! The face entity or bitmap font entity that made the image; null when none did.
	void* m_entity = nullptr;
	uint16_t m_font_size = 0;
	int16_t m_glyph_index = -1;
	uint16_t m_code = 0;
	uint8_t m_kind = k_font_glyph;
};

} // namespace swfrt

#endif
