/*
 * Runs a stack of registered menu states, each tied to a clip in the movie. RegisterState and
 * RegisterStates look the clips up and hide them; PushMenu and SwitchMenu then go through SetMenu,
 * which retires the old top, shows the new clip and moves the search context to it, while PopMenu
 * reverses the step. A retired clip is not hidden at once: it gets a status, and Update takes it
 * off the screen when its animation has stopped. The stack and the list hold plain pointers to
 * states owned elsewhere, so a state must outlive its registration.
 */
#include "menus/MenuFX.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "swfrt/player/character.h"
#include "swfrt/player/sprite_instance.h"

MenuFX::State::State(const char* name)
{
	// A null name becomes an empty one. GetState compares against this cut copy, so a state whose
	// name was longer than the buffer is not found under its full name.
	std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

MenuFX::MenuFX()
{
	SetEventListener(this);
}

MenuFX::~MenuFX()
{
	m_stack.clear();
	m_states.clear();
}

void MenuFX::Unload()
{
	RenderFX::Unload();
	for (Controller& controller : m_controllers)
		controller.releaseCharacters();
	// Only the pointers are dropped. After an unload the states have to be registered again before
	// a menu can be shown.
	m_stack.clear();
	m_states.clear();
}

bool MenuFX::PlayStateAnim(swfrt::character* sprite, const char* label)
{
	// False covers three cases, no clip, animations switched off and PlayAnim's own refusal, and
	// callers use it to choose a fallback label.
	if (!sprite || (m_inputBehavior & INPUT_NO_ANIMATIONS))
		return false;
	return PlayAnim(sprite, label);
}

void MenuFX::SetSpriteEnabled(swfrt::character* sprite, bool enabled)
{
	if (sprite && (m_inputBehavior & INPUT_TOGGLE_MENU_ENABLED) && sprite->is(swfrt::AS_SPRITE))
		SetEnabled(sprite, enabled);
}

void MenuFX::RegisterState(State* state, const char* path)
{
	if (!state)
		return;
	state->m_owner = this;
	m_states.push_back(state);
	swfrt::character* sprite = Find(path ? path : state->m_name);
	state->m_sprite = sprite;
	if (sprite)
		sprite->set_visible(false);
	state->OnRegister();
}

void MenuFX::RegisterStates(State** states, int count)
{
	if (!states)
		return;
	for (int i = 0; i < count; ++i)
	{
		if (!states[i])
			continue;
		// Owners and the list are filled in a first pass, so an OnRegister hook in the second pass
		// can already find its siblings with GetState.
		states[i]->m_owner = this;
		m_states.push_back(states[i]);
	}
	for (int i = 0; i < count; ++i)
	{
		State* state = states[i];
		if (!state)
			continue;
		swfrt::character* sprite = Find(state->m_name);
		state->m_sprite = sprite;
		if (!sprite)
			continue;
		sprite->set_visible(false);
		state->OnRegister();
	}
	if (!m_context)
		return;
	CharacterIterator& buttons = FindCharacters(m_context, "btn", 0);
	// SetEnabled does not search, so the found list stays as it is while it is walked.
	for (int i = 0; i < buttons.size(); ++i)
		if (buttons[i]->is(swfrt::AS_SPRITE))
			SetEnabled(buttons[i], true);
}

MenuFX::State* MenuFX::GetState(const char* name) const
{
	if (!name)
		return nullptr;
	for (State* state : m_states)
		if (std::strcmp(state->m_name, name) == 0)
			return state;
	return nullptr;
}

MenuFX::State* MenuFX::GetCurrentState() const
{
	return m_stack.empty() ? nullptr : m_stack.back();
}

bool MenuFX::IsStateInStack(const State* state) const
{
	return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

void MenuFX::PushMenu(const char* name)
{
	SetMenu(name, true);
}

void MenuFX::SwitchMenu(const char* name)
{
	SetMenu(name, false);
}

void MenuFX::SetMenu(const char* name, bool push)
{
	State* state = GetState(name);
	if (!state)
		return;
	swfrt::character* sprite = state->m_sprite.get_ptr();
	if (!sprite)
	{
		// Leaving here, before the stack is touched, keeps the current menu on screen and in
		// control.
		std::printf("MenuFX: state \"%s\" has no clip and is not shown\n", state->m_name);
		return;
	}

	if (!m_stack.empty())
	{
		State* top = m_stack.back();
		swfrt::character* topSprite = top->m_sprite.get_ptr();
		top->OnFocusOut();
		if (!push)
			top->OnExit();
		// A pushed-over state without a playable "focus_out" falls back to "hide" and is then
		// hidden by Update when that stops. If neither label plays, the status stays as it was and
		// so does the clip's visibility.
		if (push && PlayStateAnim(topSprite, "focus_out"))
			top->m_status = State::STATE_COVERED;
		else if (PlayStateAnim(topSprite, "hide"))
			top->m_status = State::STATE_HIDING;
		// The focus is recorded before SetFocusDefault below can move it; PopMenu gives it back.
		top->m_savedFocus = m_controllers[0].focus.get_ptr();
		SetSpriteEnabled(topSprite, false);
		if (!push)
			m_stack.pop_back();
	}

	m_stack.push_back(state);
	sprite->set_visible(true);
	SetSpriteEnabled(sprite, true);
	// The context has to move first, because SetFocusDefault looks for buttons under it.
	SetContext(sprite);
	PlayStateAnim(sprite, "show");
	if (m_inputBehavior & INPUT_KEEP_FOCUS)
		SetFocusDefault();
	state->OnEnter();
	state->OnFocusIn();
	state->m_status = State::STATE_SHOWN;
}

void MenuFX::PopMenu()
{
	if (m_stack.empty())
		return;
	State* top = m_stack.back();
	swfrt::character* topSprite = top->m_sprite.get_ptr();
	top->OnFocusOut();
	top->OnExit();
	PlayStateAnim(topSprite, "hide");
	top->m_status = State::STATE_HIDING;
	SetSpriteEnabled(topSprite, false);
	// If no state remains below, or the one below has no clip, the context stays on the root and
	// not on the clip being hidden.
	SetContext(GetFlashRoot());
	m_stack.pop_back();
	if (m_stack.empty())
		return;

	State* next = m_stack.back();
	swfrt::character* sprite = next->m_sprite.get_ptr();
	if (sprite)
	{
		sprite->set_visible(true);
		SetSpriteEnabled(sprite, true);
		SetContext(sprite);
		if (!PlayStateAnim(sprite, "focus_in"))
			PlayStateAnim(sprite, "show");
	}
	if (m_inputBehavior & INPUT_KEEP_FOCUS)
	{
		// The reference is weak: when the remembered button is gone it reads null, and controller
		// 0's focus is left alone.
		swfrt::character* saved = next->m_savedFocus.get_ptr();
		if (saved)
		{
			ResetFocus(0);
			SetFocus(saved, 0);
		}
		else
			next->m_savedFocus = nullptr;
	}
	next->OnFocusIn();
	next->m_status = State::STATE_RESUMED;
}

void MenuFX::PopAll()
{
	while (!m_stack.empty())
	{
		State* top = m_stack.back();
		// OnFocusOut is not called on this path, so cleanup that must also happen here belongs in
		// OnExit.
		top->OnExit();
		top->m_status = State::STATE_HIDING;
		m_stack.pop_back();
	}
	SetContext(GetFlashRoot());
}

void MenuFX::SetFocusDefault()
{
	if (m_context)
	{
		CharacterIterator& buttons = FindCharacters(m_context, "btn", FIND_VISIBLE_ONLY | FIND_ENABLED_ONLY);
		if (!buttons.empty())
		{
			SetFocus(buttons[0], 0);
			return;
		}
	}
	ResetFocus(0);
}

MenuFX::State* MenuFX::GetHandlingState(swfrt::character* target) const
{
	if (m_stack.empty())
		return nullptr;
	for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
	{
		const swfrt::character* sprite = (*it)->m_sprite.get_ptr();
		if (!sprite)
			continue;
		// Climbs from the touched character to the root. A null target matches nothing and ends at
		// the top state.
		for (swfrt::character* ch = target; ch; ch = ch->get_parent())
			if (ch == sprite)
				return *it;
	}
	return m_stack.back();
}

void MenuFX::OnEvent(RenderFX::Event& event)
{
	if (State* state = GetHandlingState(event.target))
		state->OnEvent(event);
}

void MenuFX::OnFSCommand(const char* command, const char* args)
{
	if (State* state = GetCurrentState())
		state->OnFSCommand(command, args);
}

bool MenuFX::CanHandleEvent(RenderFX::Event& event)
{
	State* state = GetHandlingState(event.target);
	return state ? state->CanHandleEvent(event) : true;
}

void MenuFX::Update(int milliseconds, bool catchUp)
{
	// The movie advances first, so the hooks and the stop test below see this frame's play state.
	RenderFX::Update(milliseconds, catchUp);
	if (!m_stack.empty())
	{
		m_stack.back()->Update(milliseconds);
		// A hook may pop states: the stack is read again at every step.
		for (int i = static_cast<int>(m_stack.size()) - 2; i >= 0; --i)
		{
			if (i >= static_cast<int>(m_stack.size()))
				continue;
			const swfrt::character* sprite = m_stack[i]->m_sprite.get_ptr();
			if (sprite && sprite->get_visible())
				m_stack[i]->UpdateBackground(milliseconds);
		}
	}

	bool clickPending = false;
	// A click still pending on any controller keeps the hiding clips visible for now; they are
	// tested again at the next update.
	for (const Controller& controller : m_controllers)
		clickPending = clickPending || controller.pendingClick.get_ptr();
	for (State* state : m_states)
	{
		if (state->m_status != State::STATE_HIDING)
			continue;
		swfrt::character* sprite = state->m_sprite.get_ptr();
		if (sprite && sprite->get_play_state() == swfrt::character::STOP && sprite->get_visible() && !clickPending)
			sprite->set_visible(false);
	}
}
