/*
 * Makes the entity for a font path on the heap, handing itself over as its glyph source.
 */
#include "swfrt/render/fonts/default_bitmap_glyph_provider.h"

#include "swfrt/render/fonts/default_bitmap_font_entity.h"

namespace swfrt
{

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const kx_string& path)
{
	return new (swf::MEMHINT_DEFAULT) default_bitmap_font_entity(this, path);
}

} // namespace swfrt
