#include "swfrt/player/as_c_function.h"

#include "swfrt/player/as_environment.h"

namespace swfrt
{

// stand-in until the action machine is built
void as_c_function::operator()(const fn_call& fn)
{
	if (m_func)
		m_func(fn);
}

const as_value& fn_call::arg(int n) const
{
	return env->bottom(first_arg_bottom_index - n);
}

} // namespace swfrt
