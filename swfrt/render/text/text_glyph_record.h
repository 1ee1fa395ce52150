#ifndef SWFRT_RENDER_TEXT_GLYPH_RECORD_H
#define SWFRT_RENDER_TEXT_GLYPH_RECORD_H

#include "swfrt/base/array.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph.h"

namespace swfrt
{

//! One run of glyphs of one font, colour and height placed at a pen position, in twips.
//! Static text reads records from its tag; text fields make them by laying out their text.
struct text_glyph_record
{
	int m_font_id = -1;
	//! Resolved from m_font_id at the first drawing (static text) or set by the layout.
	smart_ptr<font> m_font;
	rgba m_color;
	bool m_underline = false;
	float m_x_offset = 0;
	float m_y_offset = 0;
	float m_text_height = 1.0f;
	bool m_has_x_offset = false;
	bool m_has_y_offset = false;
	//! False for an inline picture.
	bool m_has_font = true;
	array<glyph> m_glyphs;
	//! The missing font of m_font_id was logged (once a record).
	bool m_missing_font_logged = false;
};

} // namespace swfrt

#endif
