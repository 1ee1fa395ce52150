#ifndef SWFRT_RENDER_EDIT_TEXT_LAYOUT_ENGINE_H
#define SWFRT_RENDER_EDIT_TEXT_LAYOUT_ENGINE_H

#include "swfrt/player/edit_text_character.h"
#include "swfrt/render/text/html_reader.h"
#include "swfrt/render/text/render_cache.h"
#include "swfrt/render/text/text_layout.h"

namespace swfrt
{

struct filter;

//! The renderer's side of a text field: lays the field's text out into glyph records (plain
//! or HTML), draws them with the border, the filters and the caret, and keeps the font part of
//! the field's text format.
class edit_text_layout_engine : public edit_text_engine, public html_picture_source
{
public:
	//! The factory that set_edit_text_engine_factory takes.
	static edit_text_engine* create(edit_text_character& field);

	void format_text(edit_text_character& field, bool html) override;
	void display(edit_text_character& field) override;
	rect get_text_bounds() const override { return m_layout.m_text_bounding_box; }
	void invalidate_cache() override { m_render_cache.invalidate(); }
	void preload_glyphs(edit_text_character& field, const filter* fx) override;
	void get_font_format(edit_text_character& field, as_object* format) override;
	void set_font_format(edit_text_character& field, as_object* format) override;
	bitmap_info* find_picture(const kx_string& name, int width, int height) override;

	const text_layout& get_layout() const { return m_layout; }

private:
	explicit edit_text_layout_engine(edit_text_character& field) : m_field(field) {}
	void draw_border(edit_text_character& field) const;
	void draw_filters(edit_text_character& field);
	void draw_text(edit_text_character& field, const matrix* m, const rgba* color, uint8_t glow, uint8_t bx,
		uint8_t by);
	void show_cursor(edit_text_character& field) const;

	edit_text_character& m_field;
	text_layout m_layout;
	render_cache m_render_cache;
};

} // namespace swfrt

#endif
