#ifndef SWFRT_BASE_SWF_EVENT_H
#define SWFRT_BASE_SWF_EVENT_H

#include "swfrt/base/action_block.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

//! One clip event of a PlaceObject2/3: the event and the actions that handle it.
struct swf_event : public player_allocated
{
	int m_event_code;
	int m_key_code;
	//! The handler's actions; the player makes one script function of each block when it places
	//! the clip.
	smart_ptr<action_block> m_handler;

	swf_event() : m_event_code(0), m_key_code(0) {}
};

} // namespace swfrt

#endif
