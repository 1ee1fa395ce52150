#ifndef SWFRT_RENDER_GLYPH_TEXTURE_CACHE_H
#define SWFRT_RENDER_GLYPH_TEXTURE_CACHE_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/render/handler/swfrt_texture_cache.h"

namespace swfrt
{

class face_entity;
class glyph_provider;
struct rect;

//! The FreeType glyphs of a glyph provider in one shared alpha texture: each glyph is rendered
//! once per face, code, size and filter into a region of 16-pixel blocks, optionally widened by
//! a glow or blurred. When the texture is full the least recently placed glyph that is large
//! enough gives up its region, and only when that fails is the whole texture cleared.
class glyph_texture_cache : public texture_cache
{
public:
	//! Filter sizes in pixels; all zero for a plain glyph.
	struct filter_info
	{
		uint8_t m_glow = 0;
		uint8_t m_blur_x = 0;
		uint8_t m_blur_y = 0;
	};

	enum add_result
	{
		k_added,
		k_no_room,
		//! FreeType cannot render the glyph; the cache remembers it and does not try again.
		k_unloadable,
		//! The texture gives no pixels to write (no render handler made it).
		k_no_pixels
	};

	glyph_texture_cache(glyph_provider* provider, int width, int height);

	//! Places the glyph when it is not there yet and writes its region in texture pixels (the
	//! glyph fills its top-left part). The region is left alone when the glyph fits nowhere or
	//! cannot be rendered.
	void get_glyph_region(uint16_t code, face_entity* face, int font_size, const filter_info& filter, rect& region);
	//! Renders the glyph into a free region, or into the least recently stamped used region
	//! when reuse is set.
	add_result add_glyph_region(uint16_t code, face_entity* face, int font_size, const filter_info& filter,
		bool reuse);
	//! The share of a glyph pixel that a glow of that size puts at offset (dx, dy): falling
	//! linearly to 0 at |dx| + |dy| = 2 x glow, brightened twice through the square-root table.
	static float glow_factor(int glow, int dx, int dy);
	//! Forgets what it knows of the faces (their glyphs that could not be rendered); the
	//! provider calls it before the faces go.
	void forget_faces();

private:
	//! Face, code, the whole 16-bit size and the filter.
	static key glyph_key(uint16_t code, const face_entity* face, int font_size, const filter_info& filter);
	void write_region_rect(const region* r, rect& out) const;
	void write_glyph(const region* r, const uint8_t* source, int source_pitch, int rows, int width,
		int needed_width, int needed_height);
	const uint8_t* glow_source(const uint8_t* glyph, int pitch, int rows, int width, int glow, int needed_width,
		int needed_height);
	const uint8_t* blur_source(const uint8_t* glyph, int pitch, int rows, int width, int blur_x, int blur_y,
		int needed_width, int needed_height);
	uint8_t* scratch(int bytes);

	array<uint8_t> m_scratch;
	glyph_provider* m_provider;
	hash<key, bool> m_unloadable;
};

} // namespace swfrt

#endif
