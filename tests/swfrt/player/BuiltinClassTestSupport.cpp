/*
 * Gives tests two ways to a built-in named by a dotted path: direct calls from C++, or action text
 * run on a stage. Both cut the path with splitPath. On the C++ side a failed lookup turns into
 * undefined and passes on through callFunction.
 */
#include "tests/swfrt/player/BuiltinClassTestSupport.h"

#include <sstream>

#include "swfrt/player/as_c_function.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace test
{

namespace
{

std::vector<std::string> splitPath(const std::string& dotted)
{
	std::vector<std::string> parts;
	std::stringstream in(dotted);
	std::string part;
	while (std::getline(in, part, '.'))
		parts.push_back(part);
	return parts;
}

as_value callFunction(const as_value& f, as_object* this_obj, const std::vector<as_value>& args, player* p)
{
	// A value that is no native function gives undefined, so a missing member needs no check by
	// the caller.
	as_c_function* native = cast_to<as_c_function>(f.to_object());
	return native ? callNative(native->m_func, this_obj, args, p) : as_value();
}

} // namespace

as_value globalPath(player* p, const std::string& dotted)
{
	as_value v(p->get_global());
	for (const std::string& part : splitPath(dotted))
		v = v.to_object() ? member(v.to_object(), part.c_str()) : as_value();
	return v;
}

as_value constructGlobal(player* p, const std::string& dotted, const std::vector<as_value>& args)
{
	return callFunction(globalPath(p, dotted), nullptr, args, p);
}

as_value callMember(as_object* obj, const char* name, const std::vector<as_value>& args, player* p)
{
	return callFunction(member(obj, name), obj, args, p);
}

std::string pushPath(const std::string& dotted)
{
	const std::vector<std::string> parts = splitPath(dotted);
	// The path must have at least one part. "a.b" becomes Push "a", GetVariable, Push "b",
	// GetMember.
	std::string out = "Push \"" + parts[0] + "\"\nGetVariable\n";
	for (std::size_t i = 1; i < parts.size(); ++i)
		out += "Push \"" + parts[i] + "\"\nGetMember\n";
	return out;
}

as_value runActions(Stage& stage, const std::string& name, const std::string& actions)
{
	action_buffer ab = assemble(name, actions);
	stage.run(ab);
	// An empty stack is checked first, as top(0) needs an entry.
	return stage.env->stack_size() > 0 ? stage.env->top(0) : as_value();
}

} // namespace test
} // namespace swfrt
