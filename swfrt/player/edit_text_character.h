#ifndef SWFRT_PLAYER_EDIT_TEXT_CHARACTER_H
#define SWFRT_PLAYER_EDIT_TEXT_CHARACTER_H

#include "swfrt/base/character_def.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"

namespace swfrt
{

// stand-in until text fields are built
//! The definition of a dynamic text field of a size in pixels.
class edit_text_character_def : public character_def
{
public:
	edit_text_character_def(float width, float height) : m_width(width), m_height(height) {}
	float get_width() const { return m_width; }
	float get_height() const { return m_height; }

private:
	float m_width;
	float m_height;
};

// stand-in until text fields are built
//! A text field: its text, read and written through the member "text".
class edit_text_character : public character
{
public:
	enum { class_id = AS_EDIT_TEXT };

	edit_text_character(player* p, character* parent, edit_text_character_def* def, int id)
		: character(p, parent, id, AS_EDIT_TEXT), m_def(def)
	{
		set_needs_advance(false);
	}

	bool is(int type_id) const override { return type_id == AS_EDIT_TEXT || character::is(type_id); }
	bool get_member(const kx_stringi& name, as_value* out) override;
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using character::get_member;
	using character::set_member;

	//! The bound variable is left alone when update_variable is false (no variable is bound yet).
	void set_text_value(const char* text, bool update_variable);
	const kx_string& get_text_value() const { return m_text; }
	edit_text_character_def* get_definition() const { return m_def.get_ptr(); }
	void set_definition(edit_text_character_def* def) { m_def = def; }
	void recycle(character* parent, int id) override;

private:
	smart_ptr<edit_text_character_def> m_def;
	kx_string m_text;
};

} // namespace swfrt

#endif
