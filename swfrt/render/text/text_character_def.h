#ifndef SWFRT_RENDER_TEXT_CHARACTER_DEF_H
#define SWFRT_RENDER_TEXT_CHARACTER_DEF_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/character_def.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/text/text_glyph_record.h"

namespace swfrt
{

class movie_definition_sub;
class stream;

//! Static text of a DefineText or DefineText2 tag: its box, matrix and glyph records.
class text_character_def : public character_def
{
public:
	//! Not one of the scripts' types: the tag loaders tell static text apart by it.
	enum { class_id = AS_TEXT_DEF };

	explicit text_character_def(movie_definition_sub* m);

	bool is(int type_id) const override { return type_id == class_id || character_def::is(type_id); }
	//! The tag body after the character id (tag 11 colours are RGB, tag 33 RGBA).
	void read(stream* in, int tag_type);
	void display(character* instance) override;
	void get_bound(rect* bound) const { *bound = m_rect; }
	//! The CSMTextSettings body after the text id.
	void csm_textsetting(stream* in);
	//! The CSMTextSettings fields, for static and edit text alike.
	static void read_csm_settings(stream* in, bool& use_flash_type, uint32_t& grid_fit, float& thickness,
		float& sharpness);

	const array<text_glyph_record>& get_records() const { return m_text_glyph_records; }
	const matrix& get_matrix() const { return m_matrix; }
	bool m_use_flash_type = false;
	uint32_t m_grid_fit = 0;
	float m_thickness = 0;
	float m_sharpness = 0;

private:
	bool read_style(stream* in, int tag_type, text_glyph_record& style);

	movie_definition_sub* m_movie_def;
	rect m_rect;
	matrix m_matrix;
	array<text_glyph_record> m_text_glyph_records;
};

} // namespace swfrt

#endif
