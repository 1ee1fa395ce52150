#ifndef SWFRT_PLAYER_AS_KEY_H
#define SWFRT_PLAYER_AS_KEY_H

#include <cstdint>

#include "swfrt/player/as_object.h"
#include "swfrt/player/listener.h"

namespace swfrt
{

// stand-in until the Key class is built
//! The global Key object: the state of every key code, the last key pressed and the listeners
//! told of key changes.
class as_key : public as_object
{
public:
	enum { class_id = AS_KEY };
	static const int k_max_code = 222;

	explicit as_key(player* p);

	bool is(int type_id) const override { return type_id == AS_KEY || as_object::is(type_id); }
	//! Codes above 222 are ignored.
	void set_key_down(int code);
	void set_key_up(int code);
	bool is_key_down(int code) const;
	int get_last_key_pressed() const { return m_last_key_pressed; }
	listener& get_listeners() { return m_listeners; }

private:
	uint8_t m_keymap[k_max_code / 8 + 1];
	int m_last_key_pressed;
	listener m_listeners;
};

} // namespace swfrt

#endif
