// Boolean: the global conversion and the methods of boolean values.
#include "swfrt/player/as_value.h"
#include "swfrt/player/builtin_natives.h"

namespace swfrt
{

namespace
{

bool boolean_receiver(const fn_call& fn)
{
	// A call that carries no this value counts as false.
	return fn.this_value && fn.this_value->to_bool();
}

void boolean_result(const fn_call& fn, const as_value& v)
{
	if (fn.result)
		*fn.result = v;
}

} // namespace

void as_global_boolean_ctor(const fn_call& fn)
{
	// Exactly one argument is converted; with none, or with more than one, the answer is false.
	boolean_result(fn, as_value(fn.nargs == 1 && fn.arg(0).to_bool()));
}

void as_boolean_to_string(const fn_call& fn)
{
	boolean_result(fn, as_value(boolean_receiver(fn) ? "true" : "false"));
}

void as_boolean_valueof(const fn_call& fn)
{
	boolean_result(fn, as_value(boolean_receiver(fn)));
}

} // namespace swfrt
