#include "swfrt/player/as_c_function.h"

#include "swfrt/player/as_environment.h"

namespace swfrt
{

void as_c_function::operator()(const fn_call& fn)
{
	if (m_func)
		m_func(fn);
}

const as_value& fn_call::arg(int n) const
{
	// A call record that names a slot off the stack reads undefined, not past the stack.
	static const as_value s_undefined;
	const int index = first_arg_bottom_index - n;
	if (!env || n < 0 || n >= nargs || index < 0 || index >= env->stack_size())
		return s_undefined;
	return env->bottom(index);
}

} // namespace swfrt
