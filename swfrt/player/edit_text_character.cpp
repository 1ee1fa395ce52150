#include "swfrt/player/edit_text_character.h"

namespace swfrt
{

// stand-in until text fields are built
bool edit_text_character::get_member(const kx_stringi& name, as_value* out)
{
	if (kx_string::stricmp(name.c_str(), "text") != 0)
		return character::get_member(name, out);
	if (out)
		out->set_string(m_text.c_str());
	return true;
}

bool edit_text_character::set_member(const kx_stringi& name, const as_value& value)
{
	if (kx_string::stricmp(name.c_str(), "text") != 0)
		return character::set_member(name, value);
	kx_string buffer;
	set_text_value(value.to_string(buffer).c_str(), true);
	return true;
}

void edit_text_character::set_text_value(const char* text, bool)
{
	m_text = text ? text : "";
}

void edit_text_character::recycle(character* parent, int id)
{
	character::recycle(parent, id);
	m_text = kx_string();
}

} // namespace swfrt
