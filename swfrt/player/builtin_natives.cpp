/*
 * Answers two global script queries through the call's result, doing nothing when there is none.
 */
#include "swfrt/player/builtin_natives.h"

#include "swfrt/player/as_environment.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"

namespace swfrt
{

void as_global_get_version(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_string(get_swfrt_version());
}

void as_global_get_active_controller(const fn_call& fn)
{
	// Either link to the root may be null; the result then stays untouched.
	player* p = fn.env ? fn.env->get_player() : nullptr;
	root* r = p ? p->get_root() : nullptr;
	if (fn.result && r)
		fn.result->set_double(r->get_active_controller());
}

} // namespace swfrt
