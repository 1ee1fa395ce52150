#ifndef SWFRT_RENDER_GLYPH_RECORD_DISPLAY_H
#define SWFRT_RENDER_GLYPH_RECORD_DISPLAY_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/rgba.h"
#include "swfrt/render/text/text_glyph_record.h"

namespace swfrt
{

class character;
class movie_definition_sub;
struct matrix;

//! Draws glyph records through the installed render handler: provider images from the glyph
//! texture caches, outlines of the font, or the empty-character box. Fonts of records that have
//! none are looked up by id in m. glow or blur choose a filtered variant of each glyph image;
//! a colour override replaces the red, green and blue and scales the alpha.
void display_glyph_records(const matrix* given, character* instance, array<text_glyph_record>& records,
	movie_definition_sub* m, const rgba* override_color, uint8_t glow, uint8_t blur_x, uint8_t blur_y);

} // namespace swfrt

#endif
