#ifndef SWFRT_PLAYER_GENERIC_CHARACTER_H
#define SWFRT_PLAYER_GENERIC_CHARACTER_H

#include "swfrt/base/character_def.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"

namespace swfrt
{

// stand-in until display characters are built
//! The display instance of a definition without an instance class of its own (a shape, a
//! bitmap, the drawing canvas): it holds its definition and draws nothing yet.
class generic_character : public character
{
public:
	enum { class_id = AS_GENERIC_CHARACTER };

	generic_character(player* p, character_def* def, character* parent, int id)
		: character(p, parent, id, AS_GENERIC_CHARACTER), m_def(def)
	{
		set_needs_advance(false);
	}

	bool is(int type_id) const override { return type_id == AS_GENERIC_CHARACTER || character::is(type_id); }
	character_def* get_character_def() const { return m_def.get_ptr(); }
	void set_character_def(character_def* def) { m_def = def; }

private:
	smart_ptr<character_def> m_def;
};

} // namespace swfrt

#endif
