#ifndef SWFRT_RENDER_BITMAP_GLYPH_TEXTURE_CACHE_H
#define SWFRT_RENDER_BITMAP_GLYPH_TEXTURE_CACHE_H

#include <cstdint>

#include "swfrt/render/handler/swfrt_texture_cache.h"

namespace swfrt
{

class bitmap_font_entity;
struct rect;

//! The glyph pictures of bitmap fonts packed into one RGBA texture, one region per entity,
//! code and size; when the texture is full it is emptied and filled again.
class bitmap_glyph_texture_cache : public texture_cache
{
public:
	bitmap_glyph_texture_cache(int width, int height);

	//! Packs the glyph when needed and writes its region in texels; the rectangle is left alone
	//! when the glyph cannot be packed.
	void get_glyph_region(uint16_t code, bitmap_font_entity* entity, int size, rect& region);
	//! Packs the glyph's picture into a free region; false when it cannot be decoded or fits nowhere.
	bool add_glyph_region(uint16_t code, bitmap_font_entity* entity, int size);

private:
	//! Entity, code and the whole 16-bit size.
	static key glyph_key(uint16_t code, const bitmap_font_entity* entity, int size);
};

} // namespace swfrt

#endif
