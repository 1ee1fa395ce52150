#include "swfrt/player/builtin_natives.h"

#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"

namespace swfrt
{

// stand-in until the built-in classes are built
#define SWFRT_DEFINE_NATIVE(name) \
	void name(const fn_call&) {}
SWFRT_STAND_IN_NATIVES(SWFRT_DEFINE_NATIVE)
#undef SWFRT_DEFINE_NATIVE

void as_global_get_version(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_string(get_swfrt_version());
}

void as_global_get_active_controller(const fn_call& fn)
{
	player* p = fn.env ? fn.env->get_player() : nullptr;
	root* r = p ? p->get_root() : nullptr;
	if (fn.result && r)
		fn.result->set_double(r->get_active_controller());
}

void string_length(const fn_call& fn)
{
	if (fn.result && fn.this_value)
		fn.result->set_double(fn.this_value->to_kx_string().utf8_length());
}

namespace
{

as_object* plain_object(player* p)
{
	return new (swf::MEMHINT_DEFAULT) as_object(p);
}

} // namespace

// stand-in until the built-in classes are built
as_object* array_init(player* p)
{
	return plain_object(p);
}

// stand-in until the built-in classes are built
as_object* math_init(player* p)
{
	return plain_object(p);
}

// stand-in until the built-in classes are built
as_object* broadcaster_init(player* p)
{
	return plain_object(p);
}

} // namespace swfrt
