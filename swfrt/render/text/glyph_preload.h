#ifndef SWFRT_RENDER_GLYPH_PRELOAD_H
#define SWFRT_RENDER_GLYPH_PRELOAD_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/render/text/text_glyph_record.h"

namespace swfrt
{

class font;
class player_context;
struct filter;

//! Renders the glyphs of codes (in font at size pixels, pre-filtered for filter when one is
//! given) into the context's glyph texture caches before they are drawn. Codes the font cannot
//! give are skipped. Answers count.
int preload_glyph_codes(player_context* context, const uint16_t* codes, int count, font* f, int size,
	const filter* fx);

//! preload_glyph_codes for the glyphs of each record that has a font and glyphs.
void preload_glyph_records(player_context* context, const array<text_glyph_record>& records, const filter* fx);

} // namespace swfrt

#endif
