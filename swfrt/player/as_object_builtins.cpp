/*
 * Natives behind the methods scripts call on objects. They check the argument count and the this
 * object, then hand the work to as_object or, for class registration, to the definition of an
 * exported resource. Those that report success do so through set_result; a failed check gives
 * false and changes nothing.
 */
#include "swfrt/player/as_object_builtins.h"

#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"

namespace swfrt
{

namespace
{

void set_result(const fn_call& fn, bool b)
{
	// A caller that does not want the value passes no result slot, as the watch call does.
	if (fn.result)
		fn.result->set_bool(b);
}

//! A string argument's text; the empty name for anything else.
kx_stringi name_arg(const fn_call& fn, int n)
{
	const as_value& arg = fn.arg(n);
	return arg.is_string() ? kx_stringi(arg.to_kx_string()) : kx_stringi();
}

} // namespace

void as_object_addproperty(const fn_call& fn)
{
	// Takes exactly a name, a getter and a setter. A getter or setter that is not a function does
	// not fail the call: as_property leaves that side empty.
	if (fn.nargs != 3 || !fn.this_ptr)
	{
		set_result(fn, false);
		return;
	}
	smart_ptr<as_property> prop(new (swf::MEMHINT_DEFAULT) as_property(fn.arg(1), fn.arg(2)));
	if (!prop)
	{
		set_result(fn, false);
		return;
	}
	as_value value;
	value.set_property(prop.get_ptr());
	fn.this_ptr->builtin_member(name_arg(fn, 0), value);
	set_result(fn, true);
}

void as_object_registerclass(const fn_call& fn)
{
	if (fn.nargs != 2 || !fn.env)
	{
		set_result(fn, false);
		return;
	}
	const kx_stringi name = name_arg(fn, 0);
	// The resource is looked up from the environment's target clip, not from the this object.
	character* target = fn.env->get_target();
	character_def* def = target ? target->find_exported_resource(name) : nullptr;
	if (!def)
	{
		log_error("can't find exported resource '%s'\n", name.c_str());
		set_result(fn, false);
		return;
	}
	if (!fn.arg(1).is_function())
	{
		set_result(fn, false);
		return;
	}
	def->set_registered_class_constructor(fn.arg(1).to_object());
	set_result(fn, true);
}

void as_object_hasownproperty(const fn_call& fn)
{
	// Inherited and built-in names count as missing, because only the own table is searched.
	set_result(fn, fn.nargs == 1 && fn.this_ptr && fn.this_ptr->find_own_member(name_arg(fn, 0)));
}

void as_object_watch(const fn_call& fn)
{
	if (fn.nargs < 2 || !fn.this_ptr)
	{
		set_result(fn, false);
		return;
	}
	// The user value is optional. A second argument that is not a function becomes null, which
	// watch() refuses with false.
	const as_value user = fn.nargs >= 3 ? fn.arg(2) : as_value();
	set_result(fn, fn.this_ptr->watch(name_arg(fn, 0), fn.arg(1).to_function(), user));
}

void as_object_unwatch(const fn_call& fn)
{
	set_result(fn, fn.nargs == 1 && fn.this_ptr && fn.this_ptr->unwatch(name_arg(fn, 0)));
}

void as_object_add_event_listener(const fn_call& fn)
{
	if (fn.nargs < 2 || !fn.this_ptr)
		return;
	// Mouse events reach listeners elsewhere; the lookup is all this does.
	as_object* global = fn.this_ptr->get_global();
	as_value flash;
	as_value mouse_event;
	if (global && global->get_member("flash", &flash) && flash.to_object())
		flash.to_object()->get_member("MouseEvent", &mouse_event);
}

void as_global_object_ctor(const fn_call& fn)
{
	// Without an environment the object has no player and joins no heap, so obj keeps it alive
	// until the result has been set.
	player* p = fn.env ? fn.env->get_player() : nullptr;
	smart_ptr<as_object> obj(new (swf::MEMHINT_DEFAULT) as_object(p));
	if (fn.result)
		fn.result->set_as_object(obj.get_ptr());
}

void as_object_dump(const fn_call& fn)
{
	if (fn.this_ptr)
		fn.this_ptr->dump();
}

} // namespace swfrt
