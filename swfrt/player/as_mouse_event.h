#ifndef SWFRT_PLAYER_AS_MOUSE_EVENT_H
#define SWFRT_PLAYER_AS_MOUSE_EVENT_H

#include "swfrt/player/as_event.h"

namespace swfrt
{

//! flash.Events.MouseEvent: holds the name of the click event, "CLICK".
class as_mouse_event : public as_event
{
public:
	// The type id of mouse events; not an event id as well.
	enum
	{
		class_id = AS_MOUSE_EVENT
	};

	explicit as_mouse_event(player* p) : as_event(p) {}
	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
};

//! The mouse-event object with "CLICK" = the player's interned "click".
as_object* mouse_event_init(player* p);

} // namespace swfrt

#endif
