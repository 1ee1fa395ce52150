#ifndef SWFRT_RENDER_FACE_ENTITY_H
#define SWFRT_RENDER_FACE_ENTITY_H

#include <cstdint>

#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/ref_counted.h"

typedef struct FT_FaceRec_* FT_Face;

namespace swfrt
{

class membuf;
struct glyph_entity;

//! A FreeType face opened for one font file, with the glyphs measured on it so far. Dying, it
//! closes the face, deletes its glyphs and frees the file bytes the face was opened from.
class face_entity : public ref_counted
{
public:
	//! Takes the face and the file bytes (null when the face was opened by path).
	face_entity(FT_Face face, membuf* file_data, const kx_string& file_name);
	~face_entity() override;

	FT_Face get_face() const { return m_face; }
	//! The file name as the host gave it (memory faces) or the path given to FreeType.
	const kx_string& get_file_name() const { return m_file_name; }

	float get_units_per_em() const;
	int get_ascender() const;
	int get_descender() const;
	//! The host corrects the ascender of one face.
	void set_ascender(int ascender);

	//! The glyph measured under key (code and font size), or null.
	glyph_entity* find_glyph(uint64_t key) const;
	//! True also for a key entered with no glyph (one that FreeType could not load).
	bool has_glyph(uint64_t key) const { return m_glyphs.find_index(key) >= 0; }
	//! Takes the glyph over; null records that the glyph cannot be had.
	void add_glyph(uint64_t key, glyph_entity* g);

private:
	face_entity(const face_entity&) = delete;
	face_entity& operator=(const face_entity&) = delete;

	kx_string m_file_name;
	membuf* m_file_data;
	FT_Face m_face;
	hash<uint64_t, glyph_entity*> m_glyphs;
};

} // namespace swfrt

#endif
