/*
 * Builds the mouse event object and gives it its one built-in constant.
 */
#include "swfrt/player/as_mouse_event.h"

#include <new>

#include "swfrt/player/player.h"

namespace swfrt
{

as_object* mouse_event_init(player* p)
{
	as_mouse_event* mouse_event = new (swf::MEMHINT_DEFAULT) as_mouse_event(p);
	if (!mouse_event)
		return nullptr;
	as_value click;
	// Without a player or an interned string, the constant gets its own text.
	if (const kx_string* text = p ? p->get_const_string("click") : nullptr)
		click.set_kx_string(*text);
	else
		click.set_string("click");
	mouse_event->builtin_member("CLICK", click);
	return mouse_event;
}

} // namespace swfrt
