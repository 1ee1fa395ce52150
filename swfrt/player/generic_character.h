#ifndef SWFRT_PLAYER_GENERIC_CHARACTER_H
#define SWFRT_PLAYER_GENERIC_CHARACTER_H

#include "swfrt/base/character_def.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"

namespace swfrt
{

//! The display instance of a definition without an instance class of its own (a shape, a
//! bitmap, the drawing canvas): it shows its definition with its world transforms.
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
	character_def* get_character_def() override { return m_def.get_ptr(); }
	void set_character_def(character_def* def) { m_def = def; }

	void display() override;
	//! The definition's bound through the local matrix.
	void get_bound(rect* bound) override;
	//! Itself when the point (parent space) falls on the definition.
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }

private:
	smart_ptr<character_def> m_def;
};

} // namespace swfrt

#endif
