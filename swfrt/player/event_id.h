#ifndef SWFRT_PLAYER_EVENT_ID_H
#define SWFRT_PLAYER_EVENT_ID_H

#include <cstdint>

#include "swfrt/base/array.h"

namespace swfrt
{

class as_value;

// stand-in until host calls are built
//! An event: its id, a key code and optional arguments for the handler.
struct event_id
{
	uint8_t m_id;
	uint8_t m_key_code;
	array<as_value>* m_args;

	explicit event_id(uint8_t id = 0) : m_id(id), m_key_code(0), m_args(nullptr) {}
	//! The handler's member name; "INVALID" for id 0, empty for unknown ids.
	const char* get_function_name() const;
};

} // namespace swfrt

#endif
