/*
 * Keeps one bit per key code and the code of the latest change, and exposes both to scripts
 * through native methods. Key changes enter through set_key_down and set_key_up, which record the
 * state in set_key and then notify the listeners, so a handler that asks isDown or getCode sees
 * the new state. The script methods first cast the receiver to as_key and leave the result
 * untouched when that fails; isToggled is the exception and looks at no receiver. key_init builds
 * the object with its constants and methods.
 */
#include "swfrt/player/as_key.h"

#include <cstring>
#include <new>

#include "swfrt/base/log.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/class_method.h"
#include "swfrt/player/event_id.h"

namespace swfrt
{

namespace
{

struct key_constant
{
	const char* name;
	int code;
};

const key_constant k_key_constants[] = {{"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
	{"DOWN", 40}, {"END", 35}, {"ENTER", 13}, {"ESCAPE", 27}, {"HOME", 36}, {"INSERT", 45}, {"LEFT", 37}, {"PGDN", 33},
	{"PGUP", 34}, {"RIGHT", 39}, {"SHIFT", 16}, {"SPACE", 32}, {"TAB", 9}, {"UP", 38}};

const class_method k_key_methods[] = {{"addListener", key_add_listener}, {"getAscii", key_get_ascii},
	{"getCode", key_get_code}, {"isDown", key_is_down}, {"isToggled", key_is_toggled},
	{"removeListener", key_remove_listener}};

// Room asked for before the first member; the table takes 1.5 times it (48 slots).
const int k_key_member_room = 32;

// The unsigned cast folds both bounds into one comparison: -1 becomes 4294967295, which is above
// 222 and is refused.
bool key_code_in_range(int code)
{
	return static_cast<unsigned>(code) <= static_cast<unsigned>(as_key::k_max_code);
}

} // namespace

as_key::as_key(player* p) : as_object(p), m_last_key_pressed(0)
{
	std::memset(m_keymap, 0, sizeof m_keymap);
}

// The byte index is code / 8 and the bit is code % 8: code 37 is bit 5 of byte 4. A release also
// becomes the last key, and a refused code changes nothing.
bool as_key::set_key(int code, bool down)
{
	if (!key_code_in_range(code))
		return false;
	m_last_key_pressed = code;
	const uint8_t bit = static_cast<uint8_t>(1 << (code & 7));
	if (down)
		m_keymap[code >> 3] |= bit;
	else
		m_keymap[code >> 3] &= static_cast<uint8_t>(~bit);
	return true;
}

void as_key::set_key_down(int code)
{
	if (set_key(code, true))
		m_listeners.notify(event_id(event_id::KEY_DOWN));
}

void as_key::set_key_up(int code)
{
	if (set_key(code, false))
		m_listeners.notify(event_id(event_id::KEY_UP));
}

// The range test must come first, since it keeps the index inside m_keymap; a code out of range
// reads as not down.
bool as_key::is_key_down(int code) const
{
	return key_code_in_range(code) && (m_keymap[code >> 3] & (1 << (code & 7))) != 0;
}

void key_add_listener(const fn_call& fn)
{
	as_key* key = cast_to<as_key>(fn.this_ptr);
	if (!key)
		return;
	if (fn.nargs < 1)
	{
		log_error("key_add_listener needs one argument (the listener object)\n");
		return;
	}
	if (as_object* obj = fn.arg(0).to_object())
		key->get_listeners().add(obj);
	else
		log_error("key_add_listener passed a NULL object; ignored\n");
}

void key_get_ascii(const fn_call& fn)
{
	as_key* key = cast_to<as_key>(fn.this_ptr);
	// Zero means that no key has changed yet, and the result is then left as it was.
	if (!key || key->get_last_key_pressed() <= 0)
		return;
	// The key code itself becomes a one-character string, with no regard to Shift: code 65 gives
	// "A".
	const char text[2] = {static_cast<char>(key->get_last_key_pressed()), 0};
	fn.result->set_string(text);
}

void key_get_code(const fn_call& fn)
{
	if (as_key* key = cast_to<as_key>(fn.this_ptr))
		fn.result->set_double(key->get_last_key_pressed());
}

void key_is_down(const fn_call& fn)
{
	as_key* key = cast_to<as_key>(fn.this_ptr);
	if (!key)
		return;
	if (fn.nargs < 1)
	{
		log_error("key_is_down needs one argument (the key code)\n");
		return;
	}
	fn.result->set_bool(key->is_key_down(to_int32(fn.arg(0).to_number())));
}

void key_is_toggled(const fn_call& fn)
{
	fn.result->set_bool(false);
}

void key_remove_listener(const fn_call& fn)
{
	as_key* key = cast_to<as_key>(fn.this_ptr);
	if (!key)
		return;
	if (fn.nargs < 1)
	{
		log_error("key_remove_listener needs one argument (the listener object)\n");
		return;
	}
	if (as_object* obj = fn.arg(0).to_object())
		key->get_listeners().remove(obj);
}

as_object* key_init(player* p)
{
	as_key* key = new (swf::MEMHINT_DEFAULT) as_key(p);
	if (!key)
		return nullptr;
	// Room is made before the 18 constants and 6 methods go in, so the table need not grow while
	// it is filled.
	key->resize_members(k_key_member_room);
	for (const key_constant& c : k_key_constants)
		key->set_member(c.name, as_value(c.code));
	add_class_methods(key, k_key_methods);
	return key;
}

} // namespace swfrt
