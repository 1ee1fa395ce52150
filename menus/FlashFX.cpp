/*
 * Connects a running movie and its host in both directions. The movie calls free native functions,
 * which find the FlashFX playing that movie in a list of live instances and hand it the converted
 * arguments; the answers of its virtual hooks become script results. The other way, key,
 * controller and cursor states go to callbacks on _root. The cursor objects are cached for one
 * player, so they are released before a movie is unloaded and made anew when the player differs.
 */
#include "menus/FlashFX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/point.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/character.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"

namespace swfrt
{

namespace
{

//! Every FlashFX alive; the natives act only for a movie that one of them plays.
std::vector<FlashFX*>& flashFxInstances()
{
	// Built on first use, so a FlashFX constructed during the static initialisation of another
	// source file still finds a ready list.
	static std::vector<FlashFX*> s_instances;
	return s_instances;
}

//! The FlashFX that plays the calling movie, or null (logged) for any other movie.
FlashFX* flashFxOwner(const fn_call& fn)
{
	FlashFX* owner = fn.env ? FlashFX::FindOwner(fn.env->get_player()) : nullptr;
	if (!owner)
		std::printf("FlashFX: \"%s\" called from a movie that no FlashFX plays\n", fn.name ? fn.name : "");
	return owner;
}

//! The argument as a whole number; false for a non-number, a fraction or a value out of range.
bool flashFxWholeNumber(const as_value& value, int* out)
{
	if (!value.is_number())
		return false;
	const double number = value.to_number();
	// The range is tested before the cast, since converting an out-of-range double to int is
	// undefined. For example 2.0 gives 2, while 2.5, NaN and 2147483648 are refused.
	if (!std::isfinite(number) || number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0)
		return false;
	*out = static_cast<int>(number);
	return true;
}

//! The argument's text in the buffer; null for a missing argument.
const char* flashFxText(const fn_call& fn, int n, kx_string& buffer)
{
	if (n >= fn.nargs)
		return nullptr;
	// The text may live in the buffer, so the caller must keep the buffer for as long as it uses
	// the pointer.
	return fn.arg(n).to_string(buffer).c_str();
}

// With only a name given, the value stays at its default of 1. A second argument that is not a
// finite number ends the call before the hook and leaves the result unset.
void flashFxPlaySound(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	kx_string name;
	FlashFX::SoundEvent sound;
	sound.name = flashFxText(fn, 0, name);
	if (fn.nargs >= 2)
	{
		const double value = fn.arg(1).to_number();
		if (!std::isfinite(value))
			return;
		sound.value = static_cast<float>(value);
	}
	fn.result->set_bool(owner->StartSound(sound));
}

void flashFxStopSound(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	kx_string name;
	FlashFX::SoundEvent sound;
	sound.name = flashFxText(fn, 0, name);
	fn.result->set_bool(owner->StopSound(sound));
}

// Takes either (category, id) or just (id), in which case the category is null. A hook that
// answers null gives the script an empty string.
void flashFxGetString(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	kx_string category;
	kx_string id;
	const char* answer = fn.nargs >= 2 ? owner->GetString(flashFxText(fn, 0, category), flashFxText(fn, 1, id))
									   : owner->GetString(nullptr, flashFxText(fn, 0, id));
	fn.result->set_string(answer ? answer : "");
}

void flashFxSetLanguage(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	// Set up front so that a wrong argument count or a language the hook refuses answers false.
	fn.result->set_bool(false);
	if (fn.nargs != 1)
		return;
	kx_string name;
	const char* language = flashFxText(fn, 0, name);
	if (!owner->SetLanguage(language))
		return;
	// Without a root there are no clips to tell, but the accepted language still answers true.
	character* start = owner->GetFlashRoot();
	if (start)
	{
		// The handlers may change the display lists and search again: walk a held copy.
		std::vector<smart_ptr<character> > clips;
		RenderFX::CharacterIterator& found = owner->FindCharacters(start, nullptr, 0);
		for (int i = 0; i < found.size(); ++i)
			if (found[i]->is(AS_SPRITE))
				clips.push_back(found[i]);
		as_value argument;
		argument.set_string(language);
		for (const smart_ptr<character>& clip : clips)
			owner->InvokeASCallback(clip.get_ptr(), "onChangeLanguage", &argument, 1);
	}
	fn.result->set_bool(true);
}

void flashFxPreloadGlyphs(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	as_object* object = fn.nargs == 1 ? fn.arg(0).to_object() : nullptr;
	// The type test has to come before the static_cast, which checks nothing itself.
	if (object && object->is(AS_CHARACTER))
		owner->PreloadGlyphs(static_cast<character*>(object));
	fn.result->set_bool(true);
}

// Controller and key are both optional and stay 0 when left out. A given argument that is not a
// whole number leaves the result unset.
void flashFxGetKeyState(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	FlashFX::KeyState key;
	if (fn.nargs >= 1 && !flashFxWholeNumber(fn.arg(0), &key.controller))
		return;
	if (fn.nargs >= 2 && !flashFxWholeNumber(fn.arg(1), &key.key))
		return;
	fn.result->set_double(owner->GetKeyState(key));
}

void flashFxGetCursorState(const fn_call& fn)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	// A call without arguments asks for cursor 0.
	int n = 0;
	if (fn.nargs == 1 && !flashFxWholeNumber(fn.arg(0), &n))
		return;
	if (as_object* state = owner->GetCursorState(n))
		fn.result->set_as_object(state);
}

// Shared body of the two game data natives; set picks the hook. Without a second argument the data
// stays undefined, and without a first the key is null.
void flashFxGameData(const fn_call& fn, bool set)
{
	FlashFX* owner = flashFxOwner(fn);
	if (!owner)
		return;
	kx_string name;
	const char* key = flashFxText(fn, 0, name);
	FlashFX::Data data;
	if (fn.nargs >= 2)
		data.value = fn.arg(1);
	fn.result->set_bool(set ? owner->SetGameData(key, data) : owner->GetGameData(key, data));
}

void flashFxGetGameData(const fn_call& fn)
{
	flashFxGameData(fn, false);
}

void flashFxSetGameData(const fn_call& fn)
{
	flashFxGameData(fn, true);
}

} // namespace

FlashFX::FlashFX()
{
	// The natives are free functions without an object of their own, so they depend on this entry
	// to find their FlashFX.
	flashFxInstances().push_back(this);
	SetEventListener(this);
	SetInputBehavior(INPUT_NO_ANIMATIONS);
	// Starts at 1, which leaves controller 0 as it was and turns the others off.
	for (int n = 1; n < CONTROLLER_COUNT; ++n)
		SetControllerEnabled(n, false);
	register_as_native_function("playSound", flashFxPlaySound);
	register_as_native_function("stopSound", flashFxStopSound);
	register_as_native_function("getString", flashFxGetString);
	register_as_native_function("setLanguage", flashFxSetLanguage);
	register_as_native_function("preloadGlyphs", flashFxPreloadGlyphs);
	register_as_native_function("getKeyState", flashFxGetKeyState);
	register_as_native_function("getCursorState", flashFxGetCursorState);
	register_as_native_function("getGameData", flashFxGetGameData);
	register_as_native_function("setGameData", flashFxSetGameData);
}

FlashFX::~FlashFX()
{
	// Leaving the list keeps FindOwner from handing out a destroyed object.
	std::vector<FlashFX*>& instances = flashFxInstances();
	instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
	ReleaseCursorStates();
}

FlashFX* FlashFX::FindOwner(const player* p)
{
	// GetPlayer can be null for a FlashFX without a movie, so a null argument could otherwise
	// match one of those.
	if (!p)
		return nullptr;
	for (FlashFX* fx : flashFxInstances())
		if (fx->GetPlayer() == p)
			return fx;
	return nullptr;
}

// May be called repeatedly, also when nothing was made; MakeCursorStates uses it to clean up a
// partly built set.
void FlashFX::ReleaseCursorStates()
{
	m_nameX = nullptr;
	m_nameY = nullptr;
	m_nameState = nullptr;
	m_cursorStates.release_buffer();
	m_cursorPlayer = nullptr;
}

void FlashFX::Unload()
{
	// Must come first: the names were interned by the player and the objects made for it, so they
	// are let go before the base class unloads the movie.
	ReleaseCursorStates();
	RenderFX::Unload();
}

void FlashFX::UpdateCursor(RenderFX::Cursor& cursor, int controller)
{
	const bool known = controller >= 0 && controller < CONTROLLER_COUNT;
	// Read before the base class runs, because its UpdateCursor may change the state. Only a
	// changed state is reported: going from 0 to 1 calls the movie once, and a move while the
	// state stays 1 calls nothing.
	const int before = known ? m_controllers[controller].state : 0;
	RenderFX::UpdateCursor(cursor, controller);
	if (!known || m_controllers[controller].state == before)
		return;
	as_value args[2];
	args[0].set_double(controller);
	args[1].set_double(m_controllers[controller].state);
	InvokeASCallback("_root", "onReceiveCursorState", args, 2);
}

bool FlashFX::MakeCursorStates()
{
	player* p = GetPlayer();
	if (!p)
		return false;
	// Comparing the player as well as the size makes a newly loaded movie get objects of its own.
	if (m_cursorPlayer.get_ptr() == p && m_cursorStates.size() == kCursorCount)
		return true;
	// Objects and names of an earlier movie's player are not used with this one.
	ReleaseCursorStates();
	m_nameX = p->get_const_string(kx_string("x"));
	m_nameY = p->get_const_string(kx_string("y"));
	m_nameState = p->get_const_string(kx_string("state"));
	for (int n = 0; n < kCursorCount; ++n)
	{
		smart_ptr<as_object> state(new (swf::MEMHINT_DEFAULT) as_object(p));
		if (!state || !m_nameX || !m_nameY || !m_nameState || !m_cursorStates.push_back(state))
		{
			std::printf("FlashFX: no memory for the cursor states\n");
			ReleaseCursorStates();
			return false;
		}
	}
	// Recorded last, once all four objects and the names exist, so the early test above cannot
	// accept an incomplete set.
	m_cursorPlayer = p;
	return true;
}

// Refreshes the cached object from the controller on each call. A script that keeps the object
// therefore sees its members change at the next call for the same cursor.
as_object* FlashFX::GetCursorState(int n)
{
	if (n < 0 || n >= kCursorCount)
	{
		std::printf("FlashFX: no cursor %d\n", n);
		return nullptr;
	}
	root* movie = GetRoot();
	if (!movie || !MakeCursorStates())
		return nullptr;
	const Controller& controller = m_controllers[n];
	point position(controller.x, controller.y);
	// Converts the position in place from screen to movie coordinates, so it has to run before the
	// members are set.
	movie->screen_to_logical(position);
	as_object* state = m_cursorStates[n].get_ptr();
	state->set_member(kx_stringi(*m_nameX), as_value(static_cast<double>(position.m_x)));
	state->set_member(kx_stringi(*m_nameY), as_value(static_cast<double>(position.m_y)));
	state->set_member(kx_stringi(*m_nameState), as_value(static_cast<int>(controller.state)));
	return state;
}

// Default hook: answers false, which playSound passes on to the script.
bool FlashFX::StartSound(const SoundEvent& sound)
{
	static_cast<void>(sound);
	return false;
}

bool FlashFX::StopSound(const SoundEvent& sound)
{
	static_cast<void>(sound);
	return false;
}

const char* FlashFX::GetString(const char* category, const char* id)
{
	static_cast<void>(category);
	static_cast<void>(id);
	return nullptr;
}

bool FlashFX::SetLanguage(const char* language)
{
	static_cast<void>(language);
	return false;
}

int FlashFX::GetKeyState(const KeyState& key)
{
	static_cast<void>(key);
	return 0;
}

bool FlashFX::GetGameData(const char* name, Data& value)
{
	static_cast<void>(name);
	static_cast<void>(value);
	return false;
}

bool FlashFX::SetGameData(const char* name, Data& value)
{
	static_cast<void>(name);
	static_cast<void>(value);
	return false;
}

void FlashFX::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}

void FlashFX::OnFSCommand(const char* command, const char* args)
{
	static_cast<void>(command);
	static_cast<void>(args);
}

// Accepts each event, whatever its kind; an override can narrow this.
bool FlashFX::CanHandleEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
	return true;
}

// Sends all three fields as numbers, pressed included, unlike SendControllerState.
void FlashFX::SendKeyState(const KeyState& key)
{
	as_value args[3];
	args[0].set_double(key.controller);
	args[1].set_double(key.key);
	args[2].set_double(key.pressed);
	InvokeASCallback("_root", "onReceiveKeyState", args, 3);
}

void FlashFX::SendControllerState(const ControllerState& state)
{
	as_value args[2];
	args[0].set_double(state.controller);
	// Any nonzero state becomes true, so the movie cannot tell 1 from 2.
	args[1].set_bool(state.state != 0);
	InvokeASCallback("_root", "onReceiveControllerState", args, 2);
}

} // namespace swfrt
