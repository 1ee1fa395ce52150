/*
 * Builds the events object, giving null when it cannot be allocated, before any mouse-event object
 * is made.
 */
#include "swfrt/player/as_event.h"

#include <new>

#include "swfrt/player/as_mouse_event.h"

namespace swfrt
{

as_object* event_init(player* p)
{
	as_event* events = new (swf::MEMHINT_DEFAULT) as_event(p);
	if (!events)
		return nullptr;
	as_value mouse_event(mouse_event_init(p));
	events->builtin_member("MouseEvent", mouse_event);
	return events;
}

} // namespace swfrt
