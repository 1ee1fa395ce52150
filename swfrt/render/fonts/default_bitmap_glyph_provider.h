#ifndef SWFRT_RENDER_DEFAULT_BITMAP_GLYPH_PROVIDER_H
#define SWFRT_RENDER_DEFAULT_BITMAP_GLYPH_PROVIDER_H

#include "swfrt/render/fonts/bitmap_glyph_provider.h"

namespace swfrt
{

//! The bitmap glyph source that reads ".fnt" files.
class default_bitmap_glyph_provider : public bitmap_glyph_provider
{
public:
	using bitmap_glyph_provider::bitmap_glyph_provider;

protected:
	bitmap_font_entity* get_font_entity_impl(const kx_string& path) override;
};

} // namespace swfrt

#endif
