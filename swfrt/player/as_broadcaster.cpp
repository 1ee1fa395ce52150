// AsBroadcaster: turns an object into an event source with its own "_listeners".
#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_listener.h"
#include "swfrt/player/builtin_natives.h"

namespace swfrt
{

namespace
{

//! The "_listeners" of the call's this object, held for the call; null when it has none.
smart_ptr<as_listener> broadcaster_listeners(const fn_call& fn)
{
	as_value v;
	// The member is looked up anew on each call, so a script that replaces "_listeners" changes
	// which list is used.
	if (!fn.this_ptr || !fn.this_ptr->get_member("_listeners", &v))
		return nullptr;
	// Null also comes back when a script has stored something other than a listener list there, so
	// callers test for it.
	return smart_ptr<as_listener>(cast_to<as_listener>(v.to_object()));
}

void broadcaster_set_method(as_object* obj, const char* name, as_c_function_ptr fn, player* p)
{
	as_value v;
	v.set_as_c_function(fn, p);
	obj->set_member(name, v);
}

} // namespace

void as_broadcaster_initialize(const fn_call& fn)
{
	// Anything but exactly one object argument leaves everything unchanged.
	as_object* obj = fn.nargs == 1 ? fn.arg(0).to_object() : nullptr;
	player* p = fn.env ? fn.env->get_player() : nullptr;
	if (!obj)
		return;
	// The smart pointer keeps the list alive until the object's member refers to it.
	const smart_ptr<as_listener> list(new (swf::MEMHINT_DEFAULT) as_listener(p));
	if (!list)
		return;
	// Initializing the same object again puts a new list in place of the old one.
	obj->set_member("_listeners", as_value(list.get_ptr()));
	broadcaster_set_method(obj, "addListener", as_broadcast_addlistener, p);
	broadcaster_set_method(obj, "removeListener", as_broadcast_removelistener, p);
	broadcaster_set_method(obj, "broadcastMessage", as_broadcast_sendmessage, p);
}

void as_broadcast_addlistener(const fn_call& fn)
{
	const smart_ptr<as_listener> list = broadcaster_listeners(fn);
	if (list && fn.nargs >= 1)
		list->add(fn.arg(0).to_object());
}

void as_broadcast_removelistener(const fn_call& fn)
{
	const smart_ptr<as_listener> list = broadcaster_listeners(fn);
	// Unlike adding, removing checks the argument itself and skips a value that is no object.
	if (list && fn.nargs >= 1)
		if (as_object* obj = fn.arg(0).to_object())
			list->remove(obj);
}

void as_broadcast_sendmessage(const fn_call& fn)
{
	if (const smart_ptr<as_listener> list = broadcaster_listeners(fn))
		list->broadcast(fn);
}

as_object* broadcaster_init(player* p)
{
	as_object* obj = new (swf::MEMHINT_DEFAULT) as_object(p);
	if (!obj)
		return nullptr;
	as_value initialize;
	// Only this function is put here; the other methods are given to each object that is
	// initialized.
	initialize.set_as_c_function(as_broadcaster_initialize, p);
	obj->builtin_member("initialize", initialize);
	return obj;
}

} // namespace swfrt
