/*
 * Lets tests call a native function straight through an fn_call, and build arrays or flatten them
 * to text for comparison.
 */
#include "tests/swfrt/player/CoreClassTestSupport.h"

#include <new>

namespace swfrt
{
namespace test
{

as_value callOn(as_c_function_ptr fn, const as_value& this_value, const std::vector<as_value>& args,
	as_environment* env)
{
	const int depth = env->stack_size();
	// Pushed last to first, so the first argument ends on top, at the index passed to fn.
	for (auto it = args.rbegin(); it != args.rend(); ++it)
		env->push(*it);
	as_value result;
	fn(fn_call{&result, this_value.to_object(), &this_value, env, static_cast<int>(args.size()), env->get_top_index(),
		"test"});
	// Restores the starting depth, even if fn left extra values.
	env->drop(env->stack_size() - depth);
	return result;
}

smart_ptr<as_array> makeArray(player* p, const std::vector<as_value>& values)
{
	smart_ptr<as_array> a(new (swf::MEMHINT_DEFAULT) as_array(p));
	for (const as_value& v : values)
		a->push(v);
	return a;
}

std::string elements(const as_value& arr)
{
	as_array* a = cast_to<as_array>(arr.to_object());
	if (!a)
		return "<not an array>";
	std::string out;
	kx_string buffer;
	for (int i = 0; i < a->size(); ++i)
	{
		if (i > 0)
			out += "|";
		out += a->get_values()[i].to_string(buffer).c_str();
	}
	return out;
}

} // namespace test
} // namespace swfrt
