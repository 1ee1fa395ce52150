#ifndef SWFRT_RENDER_GLYPH_ENTITY_H
#define SWFRT_RENDER_GLYPH_ENTITY_H

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

//! A measured glyph of a device glyph source: its own bitmap (only when the source renders
//! glyphs without a texture cache), its advance in 1/1024 em and its box in units of the
//! glyph's image or texture region.
struct glyph_entity : public player_allocated
{
	smart_ptr<bitmap_info> m_bitmap;
	float m_advance = 0;
	rect m_bounds;
};

} // namespace swfrt

#endif
