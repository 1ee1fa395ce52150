#ifndef SWFRT_PLAYER_BUTTON_CHARACTER_INSTANCE_H
#define SWFRT_PLAYER_BUTTON_CHARACTER_INSTANCE_H

#include "swfrt/base/array.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"

namespace swfrt
{

class button_character_definition;
struct button_record;

//! A placed button: one child per record, made once, of which the current mouse state shows
//! some. Mouse events switch the state, play the transition sounds and run the condition
//! actions in the parent clip; key presses run the actions of their key.
class button_character_instance : public character
{
public:
	//! Until the type table of the base library names buttons.
	enum { class_id = AS_BUTTON_CHARACTER_INSTANCE };
	enum mouse_state
	{
		UP = 0,
		DOWN = 1,
		OVER = 2
	};

	button_character_instance(player* p, button_character_definition* def, character* parent, int id);
	~button_character_instance() override;

	bool is(int type_id) const override { return type_id == class_id || character::is(type_id); }
	//! True when a condition action ran.
	bool on_event(const event_id& id) override;
	void advance(float dt) override;
	//! The button itself when a hit-test record covers the point (parent space).
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
	void execute_frame_tags(int frame, bool state_only) override;
	void display() override;
	//! The children shown now, through the button's matrix.
	void get_bound(rect* bound) override;
	character_def* get_character_def() override;
	bool has_keypress_event() override;
	bool can_handle_mouse_event() override { return true; }
	//! What every character holds, and the children of every record.
	void visit_refs(ref_visitor& v) override;

	int get_mouse_state() const { return m_mouse_state; }
	//! The child of record index, null when its character is not defined.
	character* get_record_character(int index) const { return m_children[index].get_ptr(); }
	int get_record_count() const { return m_children.size(); }
	using character::get_mouse_state;

private:
	bool is_shown(const button_record& r) const;
	//! Runs the actions whose conditions match; true when any did.
	bool run_actions(character* parent, int event, int key_code);
	void play_sound(int event);

	smart_ptr<button_character_definition> m_def;
	array<smart_ptr<character> > m_children;
	int m_last_mouse_flags;
	int m_mouse_flags;
	int m_mouse_state;
};

} // namespace swfrt

#endif
