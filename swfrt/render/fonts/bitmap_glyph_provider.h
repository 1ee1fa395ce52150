#ifndef SWFRT_RENDER_BITMAP_GLYPH_PROVIDER_H
#define SWFRT_RENDER_BITMAP_GLYPH_PROVIDER_H

#include "swfrt/base/hash.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class bitmap_font_entity;
class bitmap_glyph_texture_cache;

//! The bitmap-font glyph source of a player context: a font whose name and style the host maps
//! to a ".fnt" file is loaded once as an entity and shared by every key naming that file; its
//! glyphs are packed into one RGBA glyph texture.
class bitmap_glyph_provider : public player_allocated
{
public:
	//! keep_data: entities read their whole file and close it, else read glyphs on demand. The
	//! glyph texture exists only when both sizes are above 0.
	bitmap_glyph_provider(bool keep_data, int texture_width, int texture_height);
	virtual ~bitmap_glyph_provider();

	//! The entity for a font and style (key name + "B" + "I", any letter case); null, and
	//! remembered, when the host names no ".fnt" file.
	bitmap_font_entity* get_font_entity(const kx_string& font_name, bool bold, bool italic);
	//! Forgets every entity and resets the glyph texture.
	void clear_fonts();

	bool keeps_data() const { return m_keep_data; }
	bitmap_glyph_texture_cache* get_texture_cache() const { return m_texture_cache; }

protected:
	//! A new entity for the file.
	virtual bitmap_font_entity* get_font_entity_impl(const kx_string& path) = 0;

private:
	bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
	bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

	hash<kx_stringi, smart_ptr<bitmap_font_entity>, stringi_hash_functor> m_entities;
	bool m_keep_data;
	bitmap_glyph_texture_cache* m_texture_cache;
};

} // namespace swfrt

#endif
