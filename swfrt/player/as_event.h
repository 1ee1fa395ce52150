#ifndef SWFRT_PLAYER_AS_EVENT_H
#define SWFRT_PLAYER_AS_EVENT_H

#include "swfrt/player/as_object.h"

namespace swfrt
{

//! The flash "Events" package object; its one member is the mouse-event object.
class as_event : public as_object
{
public:
	// The type id of flash events.
	enum
	{
		class_id = AS_EVENT
	};

	explicit as_event(player* p) : as_object(p) {}
	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
};

//! The events object with its "MouseEvent" member.
as_object* event_init(player* p);

} // namespace swfrt

#endif
