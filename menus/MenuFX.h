#ifndef KV_MENUS_MENUFX_H
#define KV_MENUS_MENUFX_H

#include <vector>

#include "menus/RenderFX.h"
#include "swfrt/base/weak_ptr.h"

namespace swfrt
{
class character;
} // namespace swfrt

//! A movie that listens to itself and can run its timeline as a stack of menu states: named
//! sub-clips that are shown, covered, uncovered and hidden with their "show", "focus_out",
//! "focus_in" and "hide" labels. Touches and fscommands go to the state that owns the touched
//! sub-tree. With no state registered (every screen of the game) the stack stays empty and
//! the movie only advances.
class MenuFX : public RenderFX, public RenderFX::EventListener
{
public:
	//! One menu state. The menu neither creates nor deletes states; a screen derives its own
	//! and keeps them alive while they are registered.
	class State
	{
	public:
		enum Status
		{
			STATE_SHOWN = 1,
			STATE_HIDING = 2,
			STATE_RESUMED = 3,
			STATE_COVERED = 4
		};

		//! The name is cut to 63 bytes.
		explicit State(const char* name);
		virtual ~State() = default;

		virtual void OnRegister() {}
		virtual void OnEnter() {}
		virtual void OnExit() {}
		virtual void OnFocusIn() {}
		virtual void OnFocusOut() {}
		//! The top state, every frame.
		virtual void Update(int milliseconds) { static_cast<void>(milliseconds); }
		//! Each visible state below the top, every frame.
		virtual void UpdateBackground(int milliseconds) { static_cast<void>(milliseconds); }
		virtual void OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
		virtual void OnFSCommand(const char* command, const char* args)
		{
			static_cast<void>(command);
			static_cast<void>(args);
		}
		virtual bool CanHandleEvent(RenderFX::Event& event)
		{
			static_cast<void>(event);
			return true;
		}

		//! Set at registration.
		MenuFX* m_owner = nullptr;
		char m_name[64];
		//! The state's sub-clip; null when registration found none (such a state is never shown).
		swfrt::weak_ptr<swfrt::character> m_sprite;
		//! Controller 0's focus when the state was covered or left.
		swfrt::weak_ptr<swfrt::character> m_savedFocus;
		//! A Status, 0 until the state is first shown.
		int m_status = 0;
	};

	MenuFX();
	~MenuFX() override;

	void Unload() override;
	//! Advances the movie, then the top state and the visible states under it; hides the
	//! sprites of hiding states whose animation stopped.
	void Update(int milliseconds, bool catchUp) override;

	// The listener: nothing (or true) with an empty stack, else the owning state's answer.
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* args) override;
	bool CanHandleEvent(RenderFX::Event& event) override;

	//! The first visible, enabled "btn" character under the context gets controller 0's focus;
	//! with none the focus is reset.
	virtual void SetFocusDefault();
	//! Shows the named state over the current one; nothing for an unknown name.
	virtual void PushMenu(const char* name);
	//! Replaces the current state by the named one; nothing for an unknown name.
	virtual void SwitchMenu(const char* name);
	//! Hides the current state and uncovers the one below; nothing with an empty stack.
	virtual void PopMenu();
	//! Leaves every state at once (no animations); the context goes back to the root movie.
	void PopAll();

	//! Registers a state under its sub-clip at path (its name when path is null); the sprite is
	//! hidden. OnRegister is called even when no sprite is found.
	void RegisterState(State* state, const char* path);
	//! Registers the states under their names; those without a sprite get no OnRegister. Then
	//! every clip named "btn..." under the context is enabled.
	void RegisterStates(State** states, int count);

	//! The first registered state of that name, or null.
	State* GetState(const char* name) const;
	//! The top of the stack, or null.
	State* GetCurrentState() const;
	bool IsStateInStack(const State* state) const;
	int GetStackSize() const { return static_cast<int>(m_stack.size()); }

protected:
	//! Shows the state of that name; pushing covers the top, else the top is replaced.
	void SetMenu(const char* name, bool push);
	//! The state whose sprite is the character or one of its ancestors, searched from the top
	//! of the stack down; the top state when none is. Null only with an empty stack.
	State* GetHandlingState(swfrt::character* target) const;

private:
	//! Plays the label on the sprite unless animations are off; whether it played.
	bool PlayStateAnim(swfrt::character* sprite, const char* label);
	void SetSpriteEnabled(swfrt::character* sprite, bool enabled);

	//! Every known state, in registration order (not owned).
	std::vector<State*> m_states;
	//! The shown states, bottom first (not owned).
	std::vector<State*> m_stack;
};

#endif
