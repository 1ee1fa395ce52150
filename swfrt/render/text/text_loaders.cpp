/*
 * Connects the text tags to the movie reader and builds character definitions from them. A text
 * loader reads the id, creates the definition, fills it from the tag body and adds it to the movie
 * under that id. The settings loader creates nothing: it looks up a definition added earlier and
 * changes it in place, so it takes effect only after the text's own tag.
 */
#include "swfrt/render/text/text_loaders.h"

#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/render/text/edit_text_layout_engine.h"
#include "swfrt/render/text/html_reader.h"
#include "swfrt/render/text/text_character_def.h"

namespace swfrt
{

void register_text_loaders()
{
	ensure_loaders_registered();
	register_tag_loader(11, text_tag_loader);
	register_tag_loader(33, text_tag_loader);
	register_tag_loader(37, edit_text_tag_loader);
	register_tag_loader(74, csm_textsetting_tag_loader);
	set_edit_text_engine_factory(edit_text_layout_engine::create);
}

void text_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	text_character_def* def = new (swf::MEMHINT_DEFAULT) text_character_def(m);
	// Without memory the id stays undefined and the rest of the tag is left unread.
	if (!def)
	{
		log_error("define_text: no memory for text %d\n", id);
		return;
	}
	def->read(in, tag_type);
	// The definition is added even if read stopped early, so the id exists with the records read
	// up to there.
	m->add_character(id, def);
}

void read_edit_text_tag(stream* in, edit_text_character_def& def)
{
	def.m_rect.read(in);
	in->align();
	// Sixteen flags, two bytes in all, come before the optional fields. Their order is the tag's
	// layout, so even the two ignored ones must be read.
	const bool has_text = in->read_bool();
	def.m_word_wrap = in->read_bool();
	def.m_multiline = in->read_bool();
	def.m_password = in->read_bool();
	def.m_readonly = in->read_bool();
	const bool has_color = in->read_bool();
	const bool has_max_length = in->read_bool();
	const bool has_font = in->read_bool();
	in->read_bool();
	def.m_auto_size = in->read_bool();
	const bool has_layout = in->read_bool();
	def.m_no_select = in->read_bool();
	def.m_border = in->read_bool();
	in->read_bool();
	def.m_html = in->read_bool();
	def.m_use_outlines = in->read_bool();
	if (has_font)
	{
		// The font id and the text height depend on the same flag; without it both keep their
		// defaults.
		def.m_font_id = in->read_u16();
		def.m_text_height = in->read_u16();
	}
	if (has_color)
		def.m_color.read_rgba(in);
	if (has_max_length)
		def.m_max_length = in->read_u16();
	if (has_layout)
	{
		def.m_alignment = in->read_u8();
		def.m_left_margin = in->read_u16();
		def.m_right_margin = in->read_u16();
		// Indent and leading are signed and may be negative, unlike the margins.
		def.m_indent = in->read_s16();
		def.m_leading = in->read_s16();
	}
	// The name has no flag and must be read in all cases, as the default text follows it.
	in->read_string(&def.m_variable_name);
	if (has_text)
	{
		in->read_string(&def.m_default_text);
		removeHTML(def.m_default_text);
	}
}

void edit_text_tag_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	edit_text_character_def* def = new (swf::MEMHINT_DEFAULT) edit_text_character_def(m);
	if (!def)
	{
		log_error("define_edit_text: no memory for text %d\n", id);
		return;
	}
	read_edit_text_tag(in, *def);
	m->add_character(id, def);
}

void csm_textsetting_tag_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	character_def* def = m->get_character_def(id);
	// Both kinds of text share one settings reader; they differ only in where the values are
	// stored.
	if (text_character_def* text = cast_to<text_character_def>(def))
		text->csm_textsetting(in);
	else if (edit_text_character_def* field = cast_to<edit_text_character_def>(def))
		text_character_def::read_csm_settings(in, field->m_use_flash_type, field->m_grid_fit, field->m_thickness,
			field->m_sharpness);
}

} // namespace swfrt
