/*
 * Turns a button definition into live children and drives them with mouse and key events. The
 * constructor makes one child per record, and records and children share an index from then on,
 * with null standing for a record that cannot be shown. on_event sets the mouse state, then plays
 * the transition sound, then runs the matching actions in the parent. Drawing, advancing and
 * bounds pick children by that state, while hit testing uses the hit-test records whatever the
 * state is.
 */
#include "swfrt/player/button_character_instance.h"

#include <cfloat>
#include <cmath>

#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/point.h"
#include "swfrt/base/sound_handler.h"
#include "swfrt/player/button_character_def.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"

namespace swfrt
{

namespace
{

//! Buttons whose records show buttons nest their instances; a cycle would never end.
const int k_max_button_nesting = 16;
// Counts the button constructors now building children, shared by all buttons. It goes up and down
// around the child loop, so the returns before the loop must stay ahead of the increment.
int s_button_nesting = 0;

//! The key code of a key-press condition's 7-bit code; 0 never matches.
int button_key_code(int k)
{
	// Codes below 32 are translated here, and slots not listed are zero. Callers mask the code to
	// 7 bits, so it is never negative.
	static const int k_special[32] = {0, 37, 39, 36, 35, 45, 46, 0, 8, 0, 0, 0, 0, 13, 38, 40, 34, 33, 9};
	if (k >= 32)
		return k;
	return k_special[k];
}

//! The condition bit of a mouse event, 0 for events no condition names.
int button_event_condition(int event)
{
	switch (event)
	{
	case event_id::ROLL_OVER:
		return button_action::IDLE_TO_OVER_UP;
	case event_id::ROLL_OUT:
		return button_action::OVER_UP_TO_IDLE;
	case event_id::PRESS:
		return button_action::OVER_UP_TO_OVER_DOWN;
	case event_id::RELEASE:
		return button_action::OVER_DOWN_TO_OVER_UP;
	case event_id::DRAG_OUT:
		return button_action::OVER_DOWN_TO_OUT_DOWN;
	case event_id::DRAG_OVER:
		return button_action::OUT_DOWN_TO_OVER_DOWN;
	case event_id::RELEASE_OUTSIDE:
		return button_action::OUT_DOWN_TO_IDLE;
	default:
		return 0;
	}
}

} // namespace

button_character_instance::button_character_instance(player* p, button_character_definition* def, character* parent,
	int id)
	: character(p, parent, id, button_character_instance::class_id), m_def(def), m_last_mouse_flags(0),
	  m_mouse_flags(0), m_mouse_state(UP)
{
	array<button_record>& records = def->get_records();
	// Sized up front so that skipped records leave a null at their index instead of shifting later
	// children.
	if (!m_children.resize(records.size()))
		return;
	movie_definition_sub* movie = parent ? parent->get_movie_definition() : nullptr;
	if (!movie || !p)
		return;
	if (s_button_nesting >= k_max_button_nesting)
	{
		log_error("button %d: buttons nested deeper than %d; its records are not shown\n", id,
			k_max_button_nesting);
		return;
	}
	++s_button_nesting;
	for (int i = 0; i < records.size(); ++i)
	{
		// By reference, because the looked-up character is kept in the shared definition for later
		// instances.
		button_record& r = records[i];
		// A record of the button itself would nest instances without end (and hold its own definition).
		character_def* shown = r.m_character_def ? r.m_character_def.get_ptr() : movie->get_character_def(r.m_character_id);
		if (shown != def)
			r.m_character_def = shown;
		if (!r.m_character_def)
		{
			log_error("button %d: a record's character %d cannot be shown\n", id, r.m_character_id);
			continue;
		}
		// If the record shows another button, this call enters this constructor again, which is
		// what the nesting count limits.
		const smart_ptr<character> child(p->create_character_instance(r.m_character_def.get_ptr(), this, id));
		if (!child)
			continue;
		child->set_matrix(r.m_matrix);
		child->set_cxform(r.m_cxform);
		m_children[i] = child;
	}
	--s_button_nesting;
}

button_character_instance::~button_character_instance()
{
	m_children.release_buffer();
}

character_def* button_character_instance::get_character_def()
{
	return m_def.get_ptr();
}

bool button_character_instance::is_shown(const button_record& r) const
{
	// A record with only its hit-test bit set is shown in no state; it just forms the active area.
	switch (m_mouse_state)
	{
	case DOWN:
		return r.m_down;
	case OVER:
		return r.m_over;
	default:
		return r.m_up;
	}
}

void button_character_instance::display()
{
	const array<button_record>& records = m_def->get_records();
	for (int i = 0; i < records.size(); ++i)
		if (m_children[i] && is_shown(records[i]))
			m_children[i]->display();
	do_display_callback();
}

void button_character_instance::advance(float dt)
{
	do_mouse_drag();
	const array<button_record>& records = m_def->get_records();
	for (int i = 0; i < records.size(); ++i)
	{
		character* child = m_children[i].get_ptr();
		if (!child)
			continue;
		// Children of the other states stand still until their state returns, but still get
		// this_alive.
		if (is_shown(records[i]))
			child->advance(dt);
		else
			child->this_alive();
	}
}

character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible())
		return nullptr;
	point local;
	// The point arrives in the parent's space and the children live in the button's, so the
	// button's matrix is undone first.
	get_matrix().transform_by_inverse(&local, point(x, y));
	const array<button_record>& records = m_def->get_records();
	for (int i = 0; i < records.size(); ++i)
	{
		// The record's child carries the record's matrix: it tests the point in its own space.
		character* child = m_children[i].get_ptr();
		if (records[i].m_hit_test && child && child->hit_test(local.m_x, local.m_y))
			return this;
	}
	return nullptr;
}

void button_character_instance::execute_frame_tags(int frame, bool state_only)
{
	// Holds the button while its children run, so that the loop's array outlives a script that
	// drops the last other reference.
	const smart_ptr<button_character_instance> hold(this);
	for (const smart_ptr<character>& child : m_children)
		if (child)
			child->execute_frame_tags(frame, state_only);
}

void button_character_instance::get_bound(rect* bound)
{
	const array<button_record>& records = m_def->get_records();
	if (records.empty())
		return;
	// Starts inverted so that the first child's box replaces every side. If no child contributes,
	// the box stays inverted, which is the empty case that an enclosing button skips below.
	bound->m_x_min = bound->m_y_min = FLT_MAX;
	bound->m_x_max = bound->m_y_max = -FLT_MAX;
	for (int i = 0; i < records.size(); ++i)
	{
		if (!m_children[i] || !is_shown(records[i]))
			continue;
		rect child;
		m_children[i]->get_bound(&child);
		if (child.m_x_min > child.m_x_max || child.m_y_min > child.m_y_max)
			continue;
		// Done after the empty check, since an inverted box of huge limits has no meaningful
		// transform. A nested button's box is already in this button's space; this step takes it
		// to the parent's.
		get_matrix().transform(&child);
		bound->m_x_min = std::fmin(bound->m_x_min, child.m_x_min);
		bound->m_y_min = std::fmin(bound->m_y_min, child.m_y_min);
		bound->m_x_max = std::fmax(bound->m_x_max, child.m_x_max);
		bound->m_y_max = std::fmax(bound->m_y_max, child.m_y_max);
	}
}

bool button_character_instance::has_keypress_event()
{
	for (const button_action& a : m_def->get_actions())
		if (a.m_conditions & button_action::KEY_PRESS_MASK)
			return true;
	return false;
}

bool button_character_instance::run_actions(character* parent, int event, int key_code)
{
	bool ran = false;
	// Zero for events without a condition, so the mask test below then matches nothing.
	const int bit = button_event_condition(event);
	for (const button_action& a : m_def->get_actions())
	{
		// The key sits in the top seven bits: 0x1A00 >> 9 is 13, which the table maps to key code
		// 13. Actions without a key yield 0, hence the test that keeps key code 0 from matching
		// them. Mouse bits can be combined: 0x0009 runs on both ROLL_OVER and RELEASE.
		const bool matches = event == event_id::KEY_PRESS
			? button_key_code((a.m_conditions >> 9) & 0x7F) == key_code && key_code != 0
			: (a.m_conditions & bit) != 0;
		if (!matches)
			continue;
		array<action_buffer*> list;
		list.push_back(const_cast<action_buffer*>(&a.m_actions));
		// The parent runs the actions, so they act on the clip that holds the button. Each match
		// runs in definition order.
		parent->do_actions(list);
		ran = true;
	}
	return ran;
}

void button_character_instance::play_sound(int event)
{
	sound_handler* handler = get_sound_handler();
	button_character_definition::sound_slot slot;
	switch (event)
	{
	case event_id::PRESS:
		slot = button_character_definition::PRESS_SOUND;
		break;
	case event_id::RELEASE:
		slot = button_character_definition::RELEASE_SOUND;
		break;
	case event_id::ROLL_OVER:
		slot = button_character_definition::ROLL_OVER_SOUND;
		break;
	case event_id::ROLL_OUT:
		slot = button_character_definition::ROLL_OUT_SOUND;
		break;
	default:
		// Drags and outside releases have no sound slot; leaving here also means slot is always
		// set when it is read below.
		return;
	}
	const button_sound* sound = m_def->get_sound(slot);
	if (!handler || !sound || sound->m_sound_id == 0 || !sound->m_sample)
		return;
	const int handle = sound->m_sample->get_sound_handler_id();
	// The same sample may be started by one transition and stopped by another, as its sound info
	// says.
	if (sound->m_info.get_stop_playback())
		handler->stop_sound(handle);
	else
		handler->play_sound(handle, sound->m_info.get_loop_count());
}

bool button_character_instance::on_event(const event_id& id)
{
	// The parent, the button and its definition are held until return, because an action may
	// remove the button while run_actions still walks the definition's list.
	const smart_ptr<character> parent(get_parent());
	if (!parent || !m_def)
		return false;
	const smart_ptr<button_character_instance> hold(this);
	const smart_ptr<button_character_definition> def(m_def);
	if (id.m_id == event_id::KEY_PRESS)
		return id.m_args ? false : run_actions(parent.get_ptr(), id.m_id, id.m_key_code);
	// This range test relies on the mouse events lying together between PRESS and DRAG_OUT in the
	// event_id numbering.
	if (id.m_id < event_id::PRESS || id.m_id > event_id::DRAG_OUT)
		return false;
	switch (id.m_id)
	{
	case event_id::PRESS:
	case event_id::DRAG_OVER:
		m_mouse_state = DOWN;
		break;
	case event_id::RELEASE:
	case event_id::ROLL_OVER:
	// Dragging out with the button held shows the over records, not the down ones; DRAG_OVER
	// brings those back.
	case event_id::DRAG_OUT:
		m_mouse_state = OVER;
		break;
	default:
		m_mouse_state = UP;
		break;
	}
	// The state is already switched here, so scripts run by the actions see the new one.
	play_sound(id.m_id);
	return run_actions(parent.get_ptr(), id.m_id, 0);
}

void button_character_instance::visit_refs(ref_visitor& v)
{
	character::visit_refs(v);
	// Goes through the children of hidden states too, as the button owns them for its whole life.
	for (const smart_ptr<character>& child : m_children)
		v.visit_through(child.get_ptr());
}

} // namespace swfrt
