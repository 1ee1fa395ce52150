/*
 * Keeps a FreeType face together with the glyphs measured on it, looked up by key and owned from
 * add_glyph on.
 */
#include "swfrt/render/fonts/face_entity.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swfrt/base/membuf.h"
#include "swfrt/render/fonts/glyph_entity.h"

namespace swfrt
{

face_entity::face_entity(FT_Face face, membuf* file_data, const kx_string& file_name)
	: m_file_name(file_name), m_file_data(file_data), m_face(face)
{
}

face_entity::~face_entity()
{
	for (hash<uint64_t, glyph_entity*>::const_iterator it = m_glyphs.begin(); it != m_glyphs.end(); ++it)
		delete it->second;
	m_glyphs.clear();
	// The face may still read the file bytes until it is closed, so they are freed after it.
	FT_Done_Face(m_face);
	delete m_file_data;
}

float face_entity::get_units_per_em() const
{
	return static_cast<float>(m_face->units_per_EM);
}

int face_entity::get_ascender() const
{
	return m_face->ascender;
}

int face_entity::get_descender() const
{
	return m_face->descender;
}

void face_entity::set_ascender(int ascender)
{
	// Changes the FreeType face itself, so every holder of it sees the new value.
	m_face->ascender = static_cast<FT_Short>(ascender);
}

glyph_entity* face_entity::find_glyph(uint64_t key) const
{
	glyph_entity* g = nullptr;
	m_glyphs.get(key, &g);
	return g;
}

void face_entity::add_glyph(uint64_t key, glyph_entity* g)
{
	glyph_entity* old = find_glyph(key);
	if (old == g)
		return;
	// Pointers that find_glyph gave out for this key die here.
	delete old;
	m_glyphs.set(key, g);
}

} // namespace swfrt
