#include "swfrt/player/call_method.h"

#include <cwchar>

#include "swfrt/base/log.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_function.h"

namespace swfrt
{

namespace
{

const array<with_stack_entry>& call_no_with_stack()
{
	static const array<with_stack_entry> s_empty;
	return s_empty;
}

//! The held text of a string result; empty for every other kind.
kx_string call_result_text(const as_value& result)
{
	return result.is_string() ? result.to_kx_string() : kx_string();
}

//! Checks the whole format before any argument is read: false (logged) when a letter is not
//! one the call can read.
bool call_format_is_valid(const char* name, const char* format)
{
	for (const char* f = format; *f; ++f)
	{
		if (*f == ' ' || *f == '\t' || *f == ',')
			continue;
		if (*f != '%')
		{
			log_error("call_method_parsed('%s','%s') -- invalid char '%c'\n", name, format, *f);
			continue;
		}
		const char letter = f[1];
		if (letter == 'd' || letter == 'f' || letter == 's')
		{
			++f;
			continue;
		}
		if (letter == 'l' && f[2] == 's')
		{
			f += 2;
			continue;
		}
		if (letter == 'l')
			log_error("call_method_parsed('%s','%s') -- invalid fmt '%%l%c'\n", name, format, f[2]);
		else
			log_error("call_method_parsed('%s','%s') -- invalid fmt '%%%c'\n", name, format, letter);
		return false;
	}
	return true;
}

//! Pushes the arguments format describes, first one first; the count pushed.
int call_push_formatted(as_environment* env, const char* format, va_list args)
{
	int pushed = 0;
	for (const char* f = format; *f; ++f)
	{
		if (*f != '%')
			continue;
		as_value v;
		if (f[1] == 'd')
			v.set_double(va_arg(args, int));
		else if (f[1] == 'f')
			v.set_double(va_arg(args, double));
		else if (f[1] == 's')
			v.set_string(va_arg(args, const char*));
		else
		{
			v = as_value(va_arg(args, const wchar_t*));
			++f;
		}
		++f;
		env->push(v);
		++pushed;
	}
	return pushed;
}

//! Back to depth values (a callee that popped more leaves the stack shorter).
void call_restore_stack(as_environment* env, int depth)
{
	if (env->stack_size() > depth)
		env->drop(env->stack_size() - depth);
}

kx_string& call_parsed_result()
{
	static kx_string s_retval;
	return s_retval;
}

} // namespace

as_value call_method(const as_value& method, as_environment* env, const as_value& this_value, int nargs,
	int first_arg_bottom_index, const char* name)
{
	as_value result;
	const smart_ptr<as_function> fn(method.to_function());
	if (fn)
		(*fn)(fn_call{&result, this_value.to_object(), &this_value, env, nargs, first_arg_bottom_index, name});
	return result;
}

kx_string call_method(as_environment* env, as_object* this_ptr, const char* name, const as_value* args, int n)
{
	if (!env || !name)
		return kx_string();
	const smart_ptr<as_object> hold(this_ptr);
	const int depth = env->stack_size();
	for (int i = n - 1; i >= 0; --i)
		env->push(args[i]);
	const as_value method = env->get_variable(kx_string(name), call_no_with_stack());
	const as_value result = call_method(method, env, as_value(this_ptr), env->stack_size() - depth,
		env->get_top_index(), name);
	call_restore_stack(env, depth);
	return call_result_text(result);
}

const char* call_method_parsed(as_environment* env, as_object* this_ptr, const char* name, const char* format,
	va_list args)
{
	kx_string& retval = call_parsed_result();
	retval = kx_string();
	if (!env || !name || !format || !call_format_is_valid(name, format))
		return retval.c_str();
	const smart_ptr<as_object> hold(this_ptr);
	const int depth = env->stack_size();
	va_list copy;
	va_copy(copy, args);
	const int pushed = call_push_formatted(env, format, copy);
	va_end(copy);
	// Pushed first to last: turn them round so that the first argument is on top.
	for (int lo = depth, hi = depth + pushed - 1; lo < hi; ++lo, --hi)
	{
		const as_value swap(env->bottom(lo));
		env->bottom(lo) = env->bottom(hi);
		env->bottom(hi) = swap;
	}
	const as_value method = env->get_variable(kx_string(name), call_no_with_stack());
	const as_value result = call_method(method, env, as_value(this_ptr), pushed, env->get_top_index(), "???");
	call_restore_stack(env, depth);
	retval = call_result_text(result);
	return retval.c_str();
}

} // namespace swfrt
