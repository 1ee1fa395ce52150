#ifndef SWFRT_PLAYER_EVENT_ID_H
#define SWFRT_PLAYER_EVENT_ID_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"

namespace swfrt
{

class as_value;

//! An event: its code, a key code and optional arguments for the handler.
struct event_id
{
	enum code : uint8_t
	{
		INVALID = 0,
		PRESS,
		RELEASE,
		RELEASE_OUTSIDE,
		ROLL_OVER,
		ROLL_OUT,
		DRAG_OVER,
		DRAG_OUT,
		KEY_PRESS,
		INITIALIZE,
		ON_LOAD,
		UNLOAD,
		ENTER_FRAME,
		MOUSE_DOWN,
		MOUSE_UP,
		MOUSE_MOVE,
		KEY_DOWN,
		KEY_UP,
		DATA,
		CONSTRUCT,
		SET_FOCUS,
		KILL_FOCUS,
		LOAD_COMPLETE,
		LOAD_ERROR,
		LOAD_INIT,
		LOAD_PROGRESS,
		LOAD_START,
		EVENT_COUNT
	};

	uint8_t m_id;
	uint8_t m_key_code;
	array<as_value>* m_args;

	explicit event_id(uint8_t id = INVALID) : m_id(id), m_key_code(0), m_args(nullptr) {}
	//! The handler's member name; "INVALID" for code 0 and for codes past the table.
	const kx_string& get_function_name() const;
};

//! Frees the handler names; the next get_function_name builds them again.
void clear_standard_fnames();

} // namespace swfrt

#endif
