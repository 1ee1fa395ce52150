/*
 * Looks fonts up by name and style, then by file path, and creates an entity only when neither is
 * known. The map holds a reference to each entity, so a returned pointer that the caller does not
 * hold itself may end with clear_fonts.
 */
#include "swfrt/render/fonts/bitmap_glyph_provider.h"

#include <cstring>

#include "swfrt/render/fonts/bitmap_font_entity.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/fontfile.h"

namespace swfrt
{

bitmap_glyph_provider::bitmap_glyph_provider(bool keep_data, int texture_width, int texture_height)
	: m_keep_data(keep_data), m_texture_cache(nullptr)
{
	if (texture_width > 0 && texture_height > 0)
		m_texture_cache = new (swf::MEMHINT_DEFAULT) bitmap_glyph_texture_cache(texture_width, texture_height);
}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
	m_entities.clear();
	delete m_texture_cache;
}

void bitmap_glyph_provider::clear_fonts()
{
	m_entities.clear();
	// Glyph keys contain entity addresses, so a later entity at a freed address could otherwise be
	// given old glyphs.
	if (m_texture_cache)
		m_texture_cache->reset();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const kx_string& font_name, bool bold, bool italic)
{
	kx_stringi key(font_name);
	if (bold)
		key += "B";
	if (italic)
		key += "I";
	smart_ptr<bitmap_font_entity> found;
	// A hit may hold null, the remembered answer for a font without a file.
	if (m_entities.get(key, &found))
		return found.get_ptr();

	kx_string path;
	if (get_fontfile(font_name.c_str(), &path, bold, italic)
		&& (std::strstr(path.c_str(), ".fnt") || std::strstr(path.c_str(), ".FNT")))
	{
		// Another name or style may already have loaded this file.
		for (hash<kx_stringi, smart_ptr<bitmap_font_entity>, stringi_hash_functor>::const_iterator it =
				 m_entities.begin();
			it != m_entities.end(); ++it)
		{
			if (it->second.get_ptr() && it->second->get_path() == path)
			{
				found = it->second;
				break;
			}
		}
		if (!found)
			found = get_font_entity_impl(path);
	}
	m_entities.set(key, found);
	return found.get_ptr();
}

} // namespace swfrt
