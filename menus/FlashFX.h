#ifndef KV_MENUS_FLASHFX_H
#define KV_MENUS_FLASHFX_H

#include "core/Types.h"
#include "menus/RenderFX.h"
#include "swfrt/base/array.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_value.h"

namespace swfrt
{

class as_object;
class kx_string;

//! A movie that talks to its host through nine global native ActionScript functions
//! ("playSound", "stopSound", "getString", "setLanguage", "preloadGlyphs", "getKeyState",
//! "getCursorState", "getGameData", "setGameData") and hears of keys and touches through
//! "onReceiveKeyState", "onReceiveControllerState" and "onReceiveCursorState". The hooks
//! answer false, 0 or null here; a game-specific class overrides them.
//!
//! The natives are registered for every movie of the player, but act only for a movie that a
//! live FlashFX plays: called from any other movie they do nothing and answer undefined.
class FlashFX : public RenderFX, public RenderFX::EventListener
{
public:
	struct SoundEvent
	{
		//! Null when not given.
		const char* name = nullptr;
		pelune::f32 value = 1.0f;
	};

	struct KeyState
	{
		pelune::s32 controller = 0;
		pelune::s32 key = 0;
		pelune::s32 pressed = 0;
	};

	struct ControllerState
	{
		pelune::s32 controller = 0;
		pelune::u8 state = 0;
	};

	//! One ActionScript value, undefined until set.
	struct Data
	{
		as_value value;
	};

	static const int kCursorCount = 4;

	FlashFX();
	~FlashFX() override;

	//! Forgets the cursor-state objects and their member names, then unloads the movie.
	void Unload() override;
	//! Runs the touch input and reports a changed cursor state to "onReceiveCursorState".
	void UpdateCursor(RenderFX::Cursor& cursor, int controller) override;

	virtual bool StartSound(const SoundEvent& sound);
	virtual bool StopSound(const SoundEvent& sound);
	//! Category may be null; null means no string.
	virtual const char* GetString(const char* category, const char* id);
	virtual bool SetLanguage(const char* language);
	virtual int GetKeyState(const KeyState& key);
	//! The object of cursor n (0-3) with "x", "y" (movie pixels) and "state" brought up to
	//! date; the same object on every call. Null for a cursor out of range or without a movie.
	virtual as_object* GetCursorState(int n);
	virtual bool GetGameData(const char* name, Data& value);
	virtual bool SetGameData(const char* name, Data& value);

	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* args) override;
	bool CanHandleEvent(RenderFX::Event& event) override;

	//! "onReceiveKeyState"(controller, key, pressed).
	void SendKeyState(const KeyState& key);
	//! "onReceiveControllerState"(controller, state as a boolean).
	void SendControllerState(const ControllerState& state);

	//! The live FlashFX whose movie runs in the player, or null.
	static FlashFX* FindOwner(const player* p);

private:
	void ReleaseCursorStates();
	//! Makes the four objects and interns their member names for the current player.
	bool MakeCursorStates();

	const kx_string* m_nameX = nullptr;
	const kx_string* m_nameY = nullptr;
	const kx_string* m_nameState = nullptr;
	array<smart_ptr<as_object> > m_cursorStates;
	//! The player the objects and names belong to.
	weak_ptr<player> m_cursorPlayer;
};

} // namespace swfrt

#endif
