#include "swfrt/player/call_method.h"

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_function.h"

namespace swfrt
{

// stand-in until host calls are built
as_value call_method(const as_value& method, as_environment* env, const as_value& this_value, int nargs,
	int first_arg_bottom_index, const char* name)
{
	as_value result;
	const smart_ptr<as_function> fn(method.to_function());
	if (fn)
		(*fn)(fn_call{&result, this_value.to_object(), &this_value, env, nargs, first_arg_bottom_index, name});
	return result;
}

} // namespace swfrt
