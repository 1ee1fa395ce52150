#ifndef SWFRT_PLAYER_CALL_METHOD_H
#define SWFRT_PLAYER_CALL_METHOD_H

#include <cstdarg>

#include "swfrt/base/kx_string.h"
#include "swfrt/player/as_value.h"

namespace swfrt
{

class as_environment;
class as_object;

//! Calls method when it is a function, with its arguments already on env's stack (argument i
//! at first_arg_bottom_index - i); undefined otherwise.
as_value call_method(const as_value& method, as_environment* env, const as_value& this_value, int nargs,
	int first_arg_bottom_index, const char* name);
//! Calls the function that name names (a variable path from env's target) with this_ptr as
//! this and args[0..n) as its arguments; the result's text when it is a string, else empty.
//! The stack is left as it was.
kx_string call_method(as_environment* env, as_object* this_ptr, const char* name, const as_value* args, int n);
//! The same with the arguments described by format: %d (int), %f (double), %s (text) and %ls
//! (wide text), separated by spaces, tabs or commas. A format with any other letter is logged
//! and the call is not made (its arguments could not be read safely). The text returned stays
//! valid until the next call.
const char* call_method_parsed(as_environment* env, as_object* this_ptr, const char* name, const char* format,
	va_list args);

} // namespace swfrt

#endif
