/*
 * Turns a text field's string into glyph records and draws them through the global render handler.
 * format_text has to run first: it fills m_layout, and display, the caret, the bounds and the
 * preloading read what it left there. Drawing goes from display to draw_filters, which calls
 * draw_text for each glow, shadow or blur that shows and, unless a blur took its place, once more
 * for the plain text. m_render_cache can hold that drawing for later frames, so a new layout has
 * to invalidate it.
 */
#include "swfrt/render/text/edit_text_layout_engine.h"

#include <cmath>
#include <new>

#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/render.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/base/texture_substitution.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/render/filters/filter_texture_cache.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/text/glyph_preload.h"
#include "swfrt/render/text/glyph_record_display.h"

namespace swfrt
{

namespace
{

// Gives 1 when the context has no FreeType provider, so callers need no case of their own.
float edit_text_glyph_scale(const player* p)
{
	const glyph_sources sources = get_glyph_sources(p ? p->get_context() : nullptr);
	return sources.m_freetype ? sources.m_freetype->get_scale() : 1.0f;
}

// Drops the fraction and keeps the low eight bits, so 3.9 gives 3 and 260 gives 4. The negated
// test sends NaN to 0 along with zero and negative values.
uint8_t edit_text_byte(float v)
{
	if (!(v > 0))
		return 0;
	return static_cast<uint8_t>(static_cast<unsigned>(std::fmin(v, 4294967295.0f)) & 0xFF);
}

//! The filters of the field, or of its nearest ancestor that has some.
const array<filter>* edit_text_filters(character& field)
{
	// The walk starts at the field itself, so its own filters hide those of its parents; the lists
	// are not merged.
	for (character* c = &field; c; c = c->get_parent())
		if (c->get_effect().m_filters.size() > 0)
			return &c->get_effect().m_filters;
	return nullptr;
}

// The filter stores blue first: element 2 becomes red and element 0 blue, while alpha stays last.
rgba edit_text_filter_color(const filter& f)
{
	return rgba(f.m_color[2], f.m_color[1], f.m_color[0], f.m_color[3]);
}

} // namespace

// The engine keeps a reference to field, so the field has to outlive it.
edit_text_engine* edit_text_layout_engine::create(edit_text_character& field)
{
	return new (swf::MEMHINT_DEFAULT) edit_text_layout_engine(field);
}

// Rebuilds m_layout from nothing. The cache is dropped first because it holds a drawing of the old
// records. A field without a definition or a font ends with an empty layout, since the reset comes
// before those returns.
void edit_text_layout_engine::format_text(edit_text_character& field, bool html)
{
	m_render_cache.invalidate();
	m_layout.reset();
	edit_text_character_def* def = field.get_definition();
	if (!def)
		return;
	if (!field.m_font && !def->m_movie_def && !def->m_font)
	{
		// A field made at run time gets an empty font of its player (its default name).
		def->m_font = new (swf::MEMHINT_DEFAULT) font(field.get_player());
		field.m_font = def->m_font;
	}
	font* f = cast_to<font>(field.m_font.get_ptr());
	if (!f)
		return;
	m_layout.m_box = def->m_rect;
	m_layout.m_multiline = def->m_multiline;
	m_layout.m_scale = edit_text_glyph_scale(field.get_player());
	text_paragraph_format& format = m_layout.m_format;
	format.m_alignment = field.m_alignment;
	format.m_left_margin = field.m_left_margin;
	format.m_right_margin = field.m_right_margin;
	format.m_indent = field.m_indent;
	format.m_leading = field.m_leading;
	format.m_letter_spacing = field.m_letter_spacing;
	// A copy is handed over by address, so whatever get_display_text does to it reaches the layout
	// but not the field's own m_cursor.
	int cursor = field.m_cursor;
	const kx_string text = field.get_display_text(&cursor);
	m_layout.m_cursor = cursor;
	text_attributes style;
	style.m_font = f;
	style.m_size = static_cast<int>(field.m_text_height);
	style.m_color = field.m_color;
	if (html)
	{
		// The engine passes itself as the picture source, so an img tag comes back to find_picture
		// while parse is still running.
		html_reader reader;
		reader.parse(text, style, m_layout, field.get_player(), this);
	}
	else
		m_layout.append_text(text.c_str(), style, false, 0);
	// Runs for both kinds of text, after the last run is added and before the records are
	// preloaded.
	m_layout.finish();
	const root* r = field.get_parent() && field.get_player() ? field.get_player()->get_root() : nullptr;
	if (r && r->m_auto_load_glyphs)
		field.preload_glyphs();
}

void edit_text_layout_engine::preload_glyphs(edit_text_character& field, const filter* fx)
{
	preload_glyph_records(field.get_player() ? field.get_player()->get_context() : nullptr, m_layout.m_records, fx);
}

// Exported bitmaps win over host textures of the same name; width and height matter only to the
// host's loader. The result is null when neither source has the picture.
bitmap_info* edit_text_layout_engine::find_picture(const kx_string& name, int width, int height)
{
	if (bitmap_character* picture = cast_to<bitmap_character>(m_field.find_exported_resource(kx_stringi(name))))
		return picture->get_bitmap_info();
	// Otherwise the host may have an engine texture of that name.
	const texture_loader_callback loader = get_texture_loader_callback();
	pelune::video::ITexture* texture = loader ? loader(name.c_str(), width, height) : nullptr;
	return texture ? render::create_bitmap_info_texture(texture) : nullptr;
}

// Needs a render handler and a definition, which display has checked. The fill strip zigzags
// between two opposite edges so that two triangles cover the box, while the outline walks round it
// and repeats the first corner: five points for four sides.
void edit_text_layout_engine::draw_border(edit_text_character& field) const
{
	const rect& r = field.get_definition()->m_rect;
	const float strip[8] = {r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_min, r.m_x_min, r.m_y_max, r.m_x_max, r.m_y_max};
	const float corners[10] = {r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_min, r.m_x_max, r.m_y_max, r.m_x_min, r.m_y_max,
		r.m_x_min, r.m_y_min};
	s_render_handler->set_matrix(field.get_world_matrix());
	s_render_handler->fill_style_color(0, field.m_background_color);
	s_render_handler->draw_mesh_strip(strip, 4);
	s_render_handler->line_style_color(rgba(0, 0, 0, 255));
	s_render_handler->line_style_width(0);
	s_render_handler->draw_line_strip(corners, 5);
}

void edit_text_layout_engine::draw_text(edit_text_character& field, const matrix* m, const rgba* color,
	uint8_t glow, uint8_t bx, uint8_t by)
{
	if (m_layout.m_records.size() == 0)
		return;
	display_glyph_records(m, &field, m_layout.m_records, field.get_definition()->m_movie_def, color, glow, bx, by);
}

// Goes from the last filter to the first, so the first one's copy lies over the others. With no
// filters the index starts at -1 and only the plain text is drawn.
void edit_text_layout_engine::draw_filters(edit_text_character& field)
{
	// The off-screen filter engine, when it runs, filters whole characters itself.
	const array<filter>* filters = filter_texture_cache::s_instance ? nullptr : edit_text_filters(field);
	bool blurred = false;
	for (int i = filters ? filters->size() - 1 : -1; i >= 0; --i)
	{
		const filter& f = (*filters)[i];
		matrix m;
		rgba color = edit_text_filter_color(f);
		if (f.m_type == filter::GLOW)
		{
			// Strength counts in tenths: alpha 128 at strength 5 gives 64, while alpha 200 at
			// strength 20 gives 400 and is held at 255. Without that limit edit_text_byte would
			// wrap 400 to 144.
			const float alpha = std::trunc(color.m_a * (f.m_strength / 10.0f));
			color.m_a = alpha > 254 ? 255 : edit_text_byte(alpha);
			if (color.m_a == 0)
				continue;
			// At scale 1, a glow of 4 both ways makes the glyph image 8 pixels wider and higher,
			// so it starts 4 pixels, or 80 twips, back on each axis to stay centred on the text.
			m.concatenate_translation(-std::trunc(f.m_blur_x) * 20, -std::trunc(f.m_blur_y) * 20);
			draw_text(field, &m, &color, edit_text_byte(std::fmax(f.m_blur_x, f.m_blur_y)), 0, 0);
		}
		else if (f.m_type == filter::DROP_SHADOW)
		{
			const uint8_t bx = edit_text_byte(f.m_blur_x);
			const uint8_t by = edit_text_byte(f.m_blur_y);
			// The blur is taken off for the same margin as in a glow: distance 10 at angle 0 with
			// blur 4 gives (10 - 4) * 20 = 120 twips.
			const float dx = (f.m_distance * std::cos(f.m_angle) - bx) * 20;
			const float dy = (f.m_distance * std::sin(f.m_angle) - by) * 20;
			// A shadow offset that is not a finite number is no offset.
			m.concatenate_translation(std::isfinite(dx) ? dx : 0, std::isfinite(dy) ? dy : 0);
			draw_text(field, &m, &color, 0, bx, by);
		}
		else if (f.m_type == filter::BLUR)
		{
			const uint8_t bx = edit_text_byte(f.m_blur_x);
			const uint8_t by = edit_text_byte(f.m_blur_y);
			// A blur with nothing to do leaves blurred false, so the plain text still appears.
			if (bx == 0 && by == 0)
				continue;
			m.concatenate_translation(-bx * 20.0f, -by * 20.0f);
			draw_text(field, &m, nullptr, 0, bx, by);
			blurred = true;
		}
	}
	// Glows and shadows lie under the sharp text, but a blurred copy replaces it.
	if (!blurred)
		draw_text(field, nullptr, nullptr, 0, 0, 0);
}

// The caret runs from the position kept in the layout over one text height, in the field's own
// coordinates.
void edit_text_layout_engine::show_cursor(edit_text_character& field) const
{
	const float line[4] = {m_layout.m_xcursor, m_layout.m_ycursor, m_layout.m_xcursor,
		m_layout.m_ycursor + field.m_text_height};
	s_render_handler->set_matrix(field.get_world_matrix());
	s_render_handler->line_style_color(rgba(255, 0, 0, 255));
	s_render_handler->line_style_width(40);
	s_render_handler->draw_line_strip(line, 2);
}

void edit_text_layout_engine::display(edit_text_character& field)
{
	if (!s_render_handler || !field.get_definition())
		return;
	if (field.get_definition()->m_border)
		draw_border(field);
	const glyph_sources sources = get_glyph_sources(field.get_player() ? field.get_player()->get_context() : nullptr);
	// Set on every call because the handler is shared, so a field does not inherit the choice made
	// for the one drawn before it.
	s_render_handler->set_pixel_snapping(sources.m_freetype && sources.m_freetype->get_scale() == 1.0f &&
									 field.get_definition()->m_grid_fit != 0);
	const bool caching = field.get_player() && field.get_player()->get_render_caching();
	if (caching && m_render_cache.is_valid(&field))
		s_render_handler->draw(&m_render_cache);
	else
	{
		// The cache is attached only around draw_filters. The border and the caret are drawn
		// outside it, so a change of focus needs no new recording.
		if (caching)
			s_render_handler->set_render_cache(&m_render_cache);
		draw_filters(field);
		if (caching)
			s_render_handler->set_render_cache(nullptr);
	}
	if (field.m_has_focus)
		show_cursor(field);
}

void edit_text_layout_engine::get_font_format(edit_text_character& field, as_object* format)
{
	font* f = cast_to<font>(field.m_font.get_ptr());
	player* p = field.get_player();
	if (!f || !format || !p)
		return;
	// Keeps its default value when the player has no permanent string for the font's name.
	as_value name;
	if (const kx_string* permanent = p->get_const_string(f->get_name()))
		name.set_kx_string(*permanent);
	format->set_member(kx_stringi("font"), name);
	format->set_member(kx_stringi("bold"), as_value(f->is_bold()));
	format->set_member(kx_stringi("italic"), as_value(f->is_italic()));
}

// Members that format lacks take the current font's value, and nothing happens when all three come
// out the same. The layout is not rebuilt here, so the records keep their old fonts until the next
// format_text.
void edit_text_layout_engine::set_font_format(edit_text_character& field, as_object* format)
{
	font* current = cast_to<font>(field.m_font.get_ptr());
	if (!current || !format)
		return;
	as_value value;
	kx_string buffer;
	const kx_string name = format->get_member(kx_stringi("font"), &value) ? value.to_string(buffer) : current->get_name();
	const bool bold = format->get_member(kx_stringi("bold"), &value) ? value.to_bool() : current->is_bold();
	const bool italic = format->get_member(kx_stringi("italic"), &value) ? value.to_bool() : current->is_italic();
	if (name == current->get_name() && bold == current->is_bold() && italic == current->is_italic())
		return;
	// A font of the movie is shared by every field that uses it: change a copy of it.
	smart_ptr<font> chosen(new (swf::MEMHINT_DEFAULT) font(field.get_player()));
	if (!chosen)
		return;
	if (font* exported = cast_to<font>(field.find_exported_resource(kx_stringi(name))))
		chosen->copy_from(*exported);
	// Set after the copy, so that the requested name and styles stand over those of the exported
	// font.
	chosen->set_name(name);
	chosen->set_bold(bold);
	chosen->set_italic(italic);
	field.m_font = chosen.get_ptr();
}

} // namespace swfrt
