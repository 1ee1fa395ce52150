#ifndef SWFRT_PLAYER_CALL_METHOD_H
#define SWFRT_PLAYER_CALL_METHOD_H

#include "swfrt/player/as_value.h"

namespace swfrt
{

class as_environment;

// stand-in until host calls are built
//! Calls method when it is a function, with its arguments already on env's stack; undefined
//! otherwise.
as_value call_method(const as_value& method, as_environment* env, const as_value& this_value, int nargs,
	int first_arg_bottom_index, const char* name);

} // namespace swfrt

#endif
