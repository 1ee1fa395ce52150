#ifndef SWFRT_PLAYER_FN_CALL_H
#define SWFRT_PLAYER_FN_CALL_H

namespace swfrt
{

class as_environment;
class as_object;
class as_value;

// stand-in until host calls are built
//! The argument record of every native and script call. Argument n is the environment's stack
//! element at first_arg_bottom_index - n.
struct fn_call
{
	as_value* result;
	as_object* this_ptr;
	const as_value* this_value;
	as_environment* env;
	int nargs;
	int first_arg_bottom_index;
	const char* name;

	const as_value& arg(int n) const;
};

typedef void (*as_c_function_ptr)(const fn_call& fn);

} // namespace swfrt

#endif
