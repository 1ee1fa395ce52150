#ifndef SWFRT_PLAYER_EDIT_TEXT_CHARACTER_H
#define SWFRT_PLAYER_EDIT_TEXT_CHARACTER_H

#include "swfrt/base/character_def.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"

namespace swfrt
{

class edit_text_character;
class movie_definition_sub;
struct filter;

//! A text field's definition: from a DefineEditText tag or made at run time. Lengths in twips.
class edit_text_character_def : public character_def
{
public:
	enum alignment { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2, ALIGN_JUSTIFY = 3 };
	//! Not one of the scripts' types: the tag loaders tell text field definitions apart by it.
	enum { class_id = AS_EDIT_TEXT_DEF };

	//! The tag form: every field at its default, fonts looked up in m.
	explicit edit_text_character_def(movie_definition_sub* m);
	//! The run-time form: a box of width x height pixels, no movie.
	edit_text_character_def(float width, float height);

	bool is(int type_id) const override { return type_id == class_id || character_def::is(type_id); }
	void get_bound(rect* bound) const { *bound = m_rect; }
	//! A field of the parent's player (with the font resolved from the movie, once).
	character* create_character_instance(character* parent, int id) override;

	movie_definition_sub* m_movie_def = nullptr;
	rect m_rect;
	kx_string m_variable_name;
	bool m_word_wrap = false;
	bool m_multiline = false;
	bool m_password = false;
	bool m_readonly = false;
	bool m_auto_size = false;
	bool m_no_select = false;
	bool m_border = false;
	bool m_html = false;
	bool m_use_outlines = false;
	int m_font_id = -1;
	//! The field's font (a font of the renderer); null until resolved or made.
	smart_ptr<character_def> m_font;
	float m_text_height = 240;
	rgba m_color = rgba(0, 0, 0, 255);
	//! Longest text in bytes; 0: no limit.
	int m_max_length = 0;
	int m_alignment = ALIGN_LEFT;
	float m_left_margin = 0;
	float m_right_margin = 0;
	float m_indent = 0;
	float m_leading = 0;
	kx_string m_default_text;
	bool m_use_flash_type = false;
	uint32_t m_grid_fit = 0;
	float m_thickness = 0;
	float m_sharpness = 0;
};

//! What draws a text field: the renderer lays its text out into glyphs and draws them. The
//! field reaches it only through this interface and the factory below.
class edit_text_engine
{
public:
	virtual ~edit_text_engine() {}
	//! Lays the field's display text out anew (HTML: reads the tags).
	virtual void format_text(edit_text_character& field, bool html) = 0;
	virtual void display(edit_text_character& field) = 0;
	//! Extent of the laid-out glyphs, twips.
	virtual rect get_text_bounds() const = 0;
	//! The next drawing records anew (the world matrix or colour changed).
	virtual void invalidate_cache() = 0;
	//! Renders the laid-out glyphs into the glyph texture caches, pre-filtered for fx if given.
	virtual void preload_glyphs(edit_text_character& field, const filter* fx) = 0;
	//! Sets "font", "bold" and "italic" of a TextFormat from the field's font.
	virtual void get_font_format(edit_text_character& field, as_object* format) = 0;
	//! Applies "font", "bold" and "italic" of a TextFormat to the field's font.
	virtual void set_font_format(edit_text_character& field, as_object* format) = 0;
};

//! Makes the engine of a new field; the field owns it.
typedef edit_text_engine* (*edit_text_engine_factory)(edit_text_character& field);

//! Registers the engine the fields use; the renderer registers its own at start-up. Without
//! one fields keep their text and properties but draw nothing.
void set_edit_text_engine_factory(edit_text_engine_factory factory);

//! A text field: its text (UTF-8), the bound variable, the properties scripts read and write,
//! focus and key input. Caret positions are byte indices that always fall between characters.
class edit_text_character : public character
{
public:
	enum { class_id = AS_EDIT_TEXT };
	//! Text heights a format may set, in twips: 1 to 1,000 pixels.
	static const int k_min_text_height = 20;
	static const int k_max_text_height = 20000;

	edit_text_character(player* p, character* parent, edit_text_character_def* def, int id);
	~edit_text_character() override;

	bool is(int type_id) const override { return type_id == AS_EDIT_TEXT || character::is(type_id); }
	bool get_member(const kx_stringi& name, as_value* out) override;
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using character::get_member;
	using character::set_member;
	const char* to_string() override;
	bool on_event(const event_id& id) override;
	void advance(float dt) override;
	void display() override;
	void recycle(character* parent, int id) override;
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) == this; }
	bool can_handle_mouse_event() override { return m_def && !m_def->m_readonly; }
	character_def* get_character_def() override { return m_def.get_ptr(); }
	//! The box of the definition, mapped by the field's matrix.
	void get_bound(rect* bound) override;
	void update_world_matrix() override;
	void update_world_cxform() override;

	//! Makes the field like new: format from the definition, the initial text, the binding.
	void init();
	//! Replaces the text (cut to the maximum length in whole characters) and lays it out.
	void set_text(const char* text, bool html);
	//! set_text, then the bound variable takes the text.
	void set_text_value(const char* text, bool html);
	const kx_string& get_text_value() const { return m_text; }
	//! The text the layout shows: the text itself, or one '*' a character for a password
	//! field, with the caret moved to the same place in it.
	kx_string get_display_text(int* cursor) const;
	void format_text(bool html);
	//! Renders the glyphs of the laid-out text into the glyph texture caches once for each of
	//! the field's own filters, then plain.
	void preload_glyphs();
	//! The same for one filter, or plain when fx is null.
	void preload_glyphs(const filter* fx);
	//! Applies the members a TextFormat has (margins, indent, leading, letter spacing, colour,
	//! size, alignment, font) and lays the text out again.
	void reset_format(as_object* format);
	//! Sets the current format on a TextFormat object (pixels, colour as signed ARGB).
	void get_textformat(as_object* format);

	edit_text_character_def* get_definition() const { return m_def.get_ptr(); }
	void set_definition(edit_text_character_def* def) { m_def = def; }
	edit_text_engine* get_engine() const { return m_engine; }

	bool m_has_focus = false;
	//! Byte index into the text.
	int m_cursor = 0;
	rgba m_color;
	float m_text_height = 240;
	smart_ptr<character_def> m_font;
	int m_alignment = 0;
	float m_left_margin = 0;
	float m_right_margin = 0;
	float m_indent = 0;
	float m_leading = 0;
	float m_letter_spacing = 0;
	rgba m_background_color;

private:
	as_object* get_binding_target(kx_string* variable) const;
	bool on_focus(bool gained);
	void on_key(int key_code);
	void set_color_member(rgba& target, const as_value& value);

	smart_ptr<edit_text_character_def> m_def;
	kx_string m_text;
	edit_text_engine* m_engine = nullptr;
};

} // namespace swfrt

#endif
