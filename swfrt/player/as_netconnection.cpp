/*
 * Creates connection objects whose connect method opens nothing and only reports whether its
 * argument was null.
 */
#include "swfrt/player/as_netconnection.h"

#include <new>

#include "swfrt/player/as_environment.h"

namespace swfrt
{

as_netconnection::as_netconnection(player* p) : as_object(p)
{
	// An ordinary member, where the other classes enter built-in ones.
	as_value connect;
	connect.set_as_c_function(as_netconnection_connect, p);
	set_member("connect", connect);
}

void as_global_netconnection_ctor(const fn_call& fn)
{
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_netconnection(fn.env->get_player()));
}

void as_netconnection_connect(const fn_call& fn)
{
	if (!cast_to<as_netconnection>(fn.this_ptr))
		return;
	// A null passes as a value of object type that holds no object; undefined, strings and real
	// objects give false.
	fn.result->set_bool(fn.nargs == 1 && fn.arg(0).is_object() && !fn.arg(0).to_object());
}

} // namespace swfrt
