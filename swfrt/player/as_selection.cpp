/*
 * Creates the script object whose setFocus looks up its argument through the calling environment
 * and, if that yields a character, sends it a SET_FOCUS event.
 */
#include "swfrt/player/as_selection.h"

#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/character.h"
#include "swfrt/player/class_method.h"
#include "swfrt/player/event_id.h"

namespace swfrt
{

namespace
{

const class_method k_selection_methods[] = {{"setFocus", as_selection_setfocus}};

} // namespace

as_object* selection_init(player* p)
{
	as_selection* selection = new (swf::MEMHINT_DEFAULT) as_selection(p);
	if (selection)
		add_class_methods(selection, k_selection_methods);
	return selection;
}

void as_selection_setfocus(const fn_call& fn)
{
	// Failure is stored first, so both early returns below already report false.
	fn.result->set_bool(false);
	if (!cast_to<as_selection>(fn.this_ptr) || fn.nargs < 1)
		return;
	character* target = cast_to<character>(fn.env->find_target(fn.arg(0)));
	if (!target)
		return;
	target->on_event(event_id(event_id::SET_FOCUS));
	fn.result->set_bool(true);
}

} // namespace swfrt
