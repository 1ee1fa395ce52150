#ifndef SWFRT_PLAYER_AS_KEY_H
#define SWFRT_PLAYER_AS_KEY_H

#include <cstdint>

#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/listener.h"

namespace swfrt
{

//! The global Key object: the state of every key code, the last key that went down or up and
//! the listeners told of key changes.
class as_key : public as_object
{
public:
	enum
	{
		class_id = AS_KEY
	};
	static const int k_max_code = 222;

	explicit as_key(player* p);

	bool is(int type_id) const override { return type_id == AS_KEY || type_id == AS_OBJECT; }
	//! Codes outside 0..222 are ignored.
	void set_key_down(int code);
	void set_key_up(int code);
	bool is_key_down(int code) const;
	int get_last_key_pressed() const { return m_last_key_pressed; }
	listener& get_listeners() { return m_listeners; }

private:
	//! Records the key and tells the listeners; false for a code outside 0..222.
	bool set_key(int code, bool down);

	uint8_t m_keymap[k_max_code / 8 + 1];
	int m_last_key_pressed;
	listener m_listeners;
};

// The methods of the Key object.
void key_add_listener(const fn_call& fn);
void key_get_ascii(const fn_call& fn);
void key_get_code(const fn_call& fn);
void key_is_down(const fn_call& fn);
void key_is_toggled(const fn_call& fn);
void key_remove_listener(const fn_call& fn);

//! The Key object of a player, with its key constants and methods.
as_object* key_init(player* p);

} // namespace swfrt

#endif
