/*
 * Turns pointer samples and direction keys into focus changes, clip animations and events, with
 * separate state for each controller. UpdateCursor stores the new sample, hit-tests it, moves the
 * focus through SetFocus and derives roll, drag, press and release from the sample before it.
 * UpdateInput moves the focus to the nearest button instead. Events go through SendEvent to the
 * listener first and then, if unhandled, to an ActionScript handler from a table. A click whose
 * animation has started waits in pendingClick until completePendingClicks finds the clip stopped,
 * so that method has to be called repeatedly.
 */
#include "menus/RenderFX.h"

#include <cmath>
#include <cstring>

#include "swfrt/player/as_value.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"

namespace
{

//! A finite coordinate, else 0.
float renderfx_input_finite(float value)
{
	return std::isfinite(value) ? value : 0.0f;
}

//! Movie pixels as the whole number the player's mouse state takes.
int renderfx_input_pixel(float value)
{
	// Converting a float outside int's range is undefined. 2147483520 is the largest float below
	// 2^31, so both ends and beyond give 0; 12.9 gives 12.
	if (!std::isfinite(value) || value <= -2147483520.0f || value >= 2147483520.0f)
		return 0;
	return static_cast<int>(value);
}

bool renderfx_input_clip_enabled(swfrt::character* clip)
{
	swfrt::as_value value;
	// A clip without an "enabled" member counts as enabled.
	if (!clip->get_member(swfrt::kx_stringi("enabled"), &value))
		return true;
	return value.to_bool();
}

struct RenderFXEventRow
{
	// Null when the event type has no ActionScript handler to call.
	const char* handler;
	//! -1 keeps the result, else the new result.
	int result;
};

// Indexed by event type, so rows must keep the order of the EVENT_ constants. A row left out at
// the end would be zero-filled, and its result 0 would reset m_eventResult instead of keeping it.
const RenderFXEventRow k_renderfx_event_rows[RenderFX::EVENT_COUNT] = {
	{"on_focus_in", 0},
	{"on_focus_out", 0},
	{"on_clicked", 0},
	{nullptr, -1},
	{"onPress", 1},
	{nullptr, -1},
	{"onRelease", 0},
	{"onReleaseOutside", 0},
	{"onRollOver", 0},
	{"onRollOut", 0},
	{"onDragOver", -1},
	{"onDragOut", -1},
};

} // namespace

// "btn" anywhere in the name is enough; such a sprite must also be enabled. Other characters need
// mouse handlers of their own.
bool RenderFX::CanHandleMouseEvent(swfrt::character* ch)
{
	if (!ch)
		return false;
	if (std::strstr(ch->get_name().c_str(), "btn"))
		return ch->is(swfrt::AS_SPRITE) ? renderfx_input_clip_enabled(ch) : true;
	return ch->has_mouse_handlers();
}

void RenderFX::SendEvent(RenderFX::Event& event)
{
	if (!m_eventListener)
		return;
	// The listener may remove the target from the movie; this reference keeps it alive until the
	// ActionScript call.
	swfrt::smart_ptr<swfrt::character> hold = event.target;
	m_eventListener->OnEvent(event);
	if (event.handled)
		return;
	// Checked after the listener has run, so types outside the table still reach it but get no
	// default action.
	if (event.type < 0 || event.type >= EVENT_COUNT)
		return;
	const RenderFXEventRow& row = k_renderfx_event_rows[event.type];
	if (row.result >= 0)
		m_eventResult = row.result != 0;
	if (row.handler && event.target)
		InvokeASCallback(event.target, row.handler, nullptr, 0);
}

// With ask set, the listener can turn the event down through CanHandleEvent before SendEvent runs.
void RenderFX::sendTouchEvent(int type, swfrt::character* target, float x, float y, int state, int controller,
	bool ask)
{
	Event event;
	event.target = target;
	event.name = target ? target->get_name().c_str() : "";
	event.type = type;
	event.x = x;
	event.y = y;
	event.state = state;
	event.controller = controller;
	if (ask && m_eventListener && !m_eventListener->CanHandleEvent(event))
		return;
	SendEvent(event);
}

// Takes movie pixels and returns twips in the character's own space: x = 10 becomes 200 before the
// inverse world matrix is applied.
swfrt::point RenderFX::GetLocalPosition(swfrt::character* ch, pelune::f32 x, pelune::f32 y)
{
	swfrt::point local;
	if (!ch)
		return local;
	ch->get_world_matrix().transform_by_inverse(
		&local, swfrt::point(renderfx_input_finite(x * 20.0f), renderfx_input_finite(y * 20.0f)));
	return local;
}

void RenderFX::UpdateCursor(RenderFX::Cursor& cursor, int controller)
{
	// The unsigned cast makes a negative index huge, so one comparison rejects both ends.
	if (!m_player || static_cast<unsigned>(controller) >= CONTROLLER_COUNT)
		return;
	Controller& c = m_controllers[controller];
	// Taken before the sample is overwritten; press, release and movement are all differences from
	// these values.
	const float previousX = c.x;
	const float previousY = c.y;
	const int previousState = c.state;
	c.x = cursor.x;
	c.y = cursor.y;
	c.rotation = cursor.rotation;
	c.state = cursor.state;

	swfrt::smart_ptr<swfrt::root> r = m_root;
	if (!r)
		return;
	r->set_cursor_screen_position(cursor.x, cursor.y);
	r->set_active_controller(controller);
	swfrt::point logical(renderfx_input_finite(cursor.x), renderfx_input_finite(cursor.y));
	r->screen_to_logical(logical);
	const float x = renderfx_input_finite(logical.m_x);
	const float y = renderfx_input_finite(logical.m_y);

	if (swfrt::character* sprite = c.cursor.get_ptr())
	{
		// The matrix is built anew with scale 1, so any scale the cursor clip had is replaced.
		swfrt::matrix m;
		m.set_scale_rotation(1.0f, 1.0f, renderfx_input_finite(cursor.rotation));
		m.m_[0][2] = renderfx_input_finite(x * 20.0f);
		m.m_[1][2] = renderfx_input_finite(y * 20.0f);
		sprite->set_matrix(m);
	}

	// A disabled controller still has its sample stored and its cursor clip moved; focus and
	// events stop here.
	if (!c.enabled || !m_context || ((m_inputBehavior & INPUT_IGNORE_WHILE_CLICK_PENDING) && c.pendingClick))
		return;
	r->notify_mouse_state(renderfx_input_pixel(x), renderfx_input_pixel(y), 0);

	bool released = false;
	bool justPressed = false;
	bool moved = false;
	// States 0 then 1 give justPressed, 1 then 1 a hold, 1 then 0 released. Movement counts only
	// while the state is non-zero, so plain hovering leaves moved false.
	if (cursor.state == 0)
		released = previousState != 0;
	else
	{
		justPressed = previousState == 0;
		moved = cursor.x != previousX || cursor.y != previousY;
	}

	swfrt::smart_ptr<swfrt::character> hitRoot =
		(m_inputBehavior & INPUT_HIT_TEST_ROOT) ? r->get_root_movie() : m_context;
	swfrt::smart_ptr<swfrt::character> topmost;
	if (hitRoot)
		topmost = hitRoot->get_topmost_mouse_entity(x * 20.0f, y * 20.0f);
	swfrt::smart_ptr<swfrt::character> previousFocus = c.focus;

	const bool focusOnDrag = (m_inputBehavior & INPUT_FOCUS_ON_DRAG) && moved && topmost;
	// A pressed character keeps the focus unless INPUT_FOCUS_ON_DRAG lets it follow the pointer.
	// Otherwise the focus follows the topmost character, and a null one clears it.
	if (!c.pressed)
	{
		if (justPressed || !(m_inputBehavior & INPUT_FOCUS_ON_PRESS))
			SetFocus(topmost.get_ptr(), controller);
		else if (focusOnDrag)
			SetFocus(topmost.get_ptr(), controller);
	}
	else if (focusOnDrag)
		SetFocus(topmost.get_ptr(), controller);
	// Pressing or releasing with the focus elsewhere cancels a click still waiting for its
	// animation.
	if ((justPressed || released) && c.pendingClick != c.focus)
		c.pendingClick = nullptr;

	if (c.pressed && !CanHandleMouseEvent(c.pressed.get_ptr()))
		c.pressed = nullptr;

	if (c.focus != previousFocus)
	{
		// c.hover still holds the previous sample's topmost character, so roll-out goes to what
		// the pointer left, not to the old focus.
		swfrt::smart_ptr<swfrt::character> hover = c.hover;
		if (hover && CanHandleMouseEvent(hover.get_ptr()))
		{
			const swfrt::point p = GetLocalPosition(hover.get_ptr(), x, y);
			sendTouchEvent(EVENT_ROLL_OUT, hover.get_ptr(), p.m_x, p.m_y, cursor.state, controller, true);
		}
		if (topmost && CanHandleMouseEvent(topmost.get_ptr()))
		{
			const swfrt::point p = GetLocalPosition(topmost.get_ptr(), x, y);
			sendTouchEvent(EVENT_ROLL_OVER, topmost.get_ptr(), p.m_x, p.m_y, cursor.state, controller, true);
		}
	}

	if (moved && c.focus)
	{
		swfrt::smart_ptr<swfrt::character> focus = c.focus;
		// With focus A, moving from A to empty space sends drag-out; moving back sends drag-over.
		if (focus == c.hover && focus != topmost && CanHandleMouseEvent(focus.get_ptr()))
		{
			const swfrt::point p = GetLocalPosition(focus.get_ptr(), x, y);
			sendTouchEvent(EVENT_DRAG_OUT, focus.get_ptr(), p.m_x, p.m_y, cursor.state, controller, true);
		}
		else if (focus != c.hover && focus == topmost && CanHandleMouseEvent(focus.get_ptr()))
		{
			const swfrt::point p = GetLocalPosition(focus.get_ptr(), x, y);
			sendTouchEvent(EVENT_DRAG_OVER, focus.get_ptr(), p.m_x, p.m_y, cursor.state, controller, true);
		}
	}

	// Must follow the roll and drag tests, which compare against the old value.
	c.hover = topmost;

	swfrt::smart_ptr<swfrt::character> f = c.focus;
	if (!f || !CanHandleMouseEvent(f.get_ptr()))
		return;
	const swfrt::point local = GetLocalPosition(f.get_ptr(), x, y);
	const bool animate = !(m_inputBehavior & INPUT_NO_ANIMATIONS);
	const bool keepFocus = (m_inputBehavior & INPUT_KEEP_FOCUS) != 0;
	if (justPressed)
	{
		if (!keepFocus && !topmost)
			ResetFocus(controller);
		else
		{
			if (animate)
				PlayAnim(f.get_ptr(), "pressed");
			sendTouchEvent(EVENT_PRESS, f.get_ptr(), local.m_x, local.m_y, cursor.state, controller, false);
			c.pressed = f;
		}
	}
	else if (released)
	{
		// INPUT_KEEP_FOCUS makes a release away from the character count as a release on it.
		if (!keepFocus && f != topmost)
		{
			sendTouchEvent(EVENT_RELEASE_OUTSIDE, f.get_ptr(), local.m_x, local.m_y, cursor.state, controller, false);
			ResetFocus(controller);
		}
		else
		{
			Event release;
			release.target = f.get_ptr();
			release.name = f->get_name().c_str();
			release.type = EVENT_RELEASE;
			release.x = local.m_x;
			release.y = local.m_y;
			release.state = cursor.state;
			release.controller = controller;
			// Asked here rather than in sendTouchEvent because a refusal must also suppress the
			// animation and the click.
			if (!m_eventListener || m_eventListener->CanHandleEvent(release))
			{
				bool played = false;
				// "clicked" is tried only when the clip has no "released" label. If either plays,
				// the click is left to completePendingClicks.
				if (animate)
					played = PlayAnim(f.get_ptr(), "released") || PlayAnim(f.get_ptr(), "clicked");
				SendEvent(release);
				if (played)
					c.pendingClick = f;
				else
					sendTouchEvent(EVENT_CLICKED, f.get_ptr(), local.m_x, local.m_y, 0, controller, false);
			}
		}
		c.pressed = nullptr;
	}
	else if (cursor.state != 0 && moved)
	{
		if (animate)
			sendTouchEvent(EVENT_DRAG, f.get_ptr(), local.m_x, local.m_y, cursor.state, controller, false);
		// Dragging also makes the focused character the pressed one, even if the press began
		// elsewhere.
		c.pressed = f;
	}
	else if (!keepFocus && !topmost && !c.pressed)
		ResetFocus(controller);
}

// Null clears the focus. The old clip gets its focus-out animation and event while c.focus still
// names it. INPUT_NO_ANIMATIONS suppresses the focus events along with the animations.
void RenderFX::SetFocus(swfrt::character* ch, int controller)
{
	if (static_cast<unsigned>(controller) >= CONTROLLER_COUNT)
		return;
	Controller& c = m_controllers[controller];
	if (c.focus.get_ptr() == ch)
		return;
	// Handlers run below can drop the movie's reference to ch.
	swfrt::smart_ptr<swfrt::character> hold = ch;
	const bool animate = !(m_inputBehavior & INPUT_NO_ANIMATIONS);
	bool setByHandler = false;
	if (animate)
	{
		swfrt::smart_ptr<swfrt::character> old = c.focus;
		if (old && old->is(swfrt::AS_SPRITE) && renderfx_input_clip_enabled(old.get_ptr()))
		{
			PlayAnim(old.get_ptr(), "focus_out");
			sendTouchEvent(EVENT_FOCUS_OUT, old.get_ptr(), 0, 0, 0, controller, false);
		}
		setByHandler = c.focus.get_ptr() == ch;
	}
	if (!setByHandler)
		c.focus = ch;
	if (animate && ch)
	{
		Event event;
		event.target = ch;
		event.name = ch->get_name().c_str();
		event.type = EVENT_FOCUS_IN;
		event.controller = controller;
		// If the listener refuses the new character, nothing has the focus afterwards.
		if (!m_eventListener || m_eventListener->CanHandleEvent(event))
		{
			PlayAnim(ch, "focus_in");
			SendEvent(event);
		}
		else
			c.focus = nullptr;
	}
}

void RenderFX::SetFocus(const char* path, int controller)
{
	SetFocus(Find(path), controller);
}

void RenderFX::ResetFocus(int controller)
{
	if (static_cast<unsigned>(controller) >= CONTROLLER_COUNT)
		return;
	SetFocus(static_cast<swfrt::character*>(nullptr), controller);
	m_controllers[controller].pressed = nullptr;
}

void RenderFX::UpdateInput(int flags, int controller)
{
	if (static_cast<unsigned>(controller) >= CONTROLLER_COUNT)
		return;
	Controller& c = m_controllers[controller];
	// Navigation waits until a pending click has been delivered.
	if (!c.focus || flags == 0 || c.pendingClick)
		return;
	swfrt::smart_ptr<swfrt::character> focus = c.focus;
	Event input;
	input.target = focus.get_ptr();
	input.name = focus->get_name().c_str();
	input.type = EVENT_INPUT;
	input.flags = flags;
	input.controller = controller;
	SendEvent(input);
	if (input.handled)
		return;

	// The off-axis distance is weighted by 10. Pressing right, a button 100 across and 30 down
	// scores 100² + 300² = 100000 and loses to one 200 straight across, at 40000.
	const float wx = (flags & (INPUT_LEFT | INPUT_RIGHT)) ? 1.0f : 10.0f;
	const float wy = (flags & (INPUT_UP | INPUT_DOWN)) ? 1.0f : 10.0f;
	const swfrt::matrix& fm = focus->get_world_matrix();
	const float fx = fm.m_[0][2];
	const float fy = fm.m_[1][2];
	double best[4] = {2147483648.0, 2147483648.0, 2147483648.0, 2147483648.0};
	swfrt::character* chosen[4] = {nullptr, nullptr, nullptr, nullptr};
	if (m_context)
	{
		CharacterIterator& candidates = FindCharacters(m_context, "btn", FIND_VISIBLE_ONLY | FIND_ENABLED_ONLY);
		for (int i = 0; i < candidates.size(); ++i)
		{
			swfrt::character* candidate = candidates[i];
			const swfrt::matrix& cm = candidate->get_world_matrix();
			const double dx = wx * (static_cast<double>(cm.m_[0][2]) - fx);
			const double dy = wy * (static_cast<double>(cm.m_[1][2]) - fy);
			const double distance = dx * dx + dy * dy;
			// A diagonal candidate competes on two sides. One at the same position, such as the
			// focus itself, is on none.
			const bool sides[4] = {dy < 0, dy > 0, dx < 0, dx > 0};
			for (int s = 0; s < 4; ++s)
				if (sides[s] && distance < best[s])
				{
					best[s] = distance;
					chosen[s] = candidate;
				}
		}
	}
	// With several directions held, the first in this order that has a candidate wins.
	const int bits[4] = {INPUT_UP, INPUT_DOWN, INPUT_LEFT, INPUT_RIGHT};
	for (int s = 0; s < 4; ++s)
		if ((flags & bits[s]) && chosen[s])
		{
			SetFocus(chosen[s], controller);
			return;
		}
	if ((flags & INPUT_ACTIVATE) && m_eventListener && !(m_inputBehavior & INPUT_NO_ANIMATIONS))
	{
		PlayAnim(focus.get_ptr(), "clicked");
		c.pendingClick = focus;
	}
}

void RenderFX::completePendingClicks()
{
	for (int i = 0; i < CONTROLLER_COUNT; ++i)
	{
		Controller& c = m_controllers[i];
		swfrt::smart_ptr<swfrt::character> pending = c.pendingClick;
		if (!pending || pending->get_play_state() != swfrt::character::STOP)
			continue;
		// Cleared before the event so that a handler can start another click without losing it.
		c.pendingClick = nullptr;
		sendTouchEvent(EVENT_CLICKED, pending.get_ptr(), 0, 0, 0, i, false);
	}
}

void RenderFX::SetCursor(const char* path, int controller)
{
	if (static_cast<unsigned>(controller) >= CONTROLLER_COUNT)
		return;
	m_controllers[controller].cursor = Find(path);
}

RenderFX::Controller* RenderFX::GetController(int controller)
{
	if (static_cast<unsigned>(controller) >= CONTROLLER_COUNT)
		return nullptr;
	return &m_controllers[controller];
}

// Affects UpdateCursor alone: focus, pressed and pending clicks stay as they are.
void RenderFX::SetControllerEnabled(int controller, bool enabled)
{
	if (static_cast<unsigned>(controller) < CONTROLLER_COUNT)
		m_controllers[controller].enabled = enabled;
}
