#ifndef PELUNE_COLLADA_STRIGGEREDEVENT_H
#define PELUNE_COLLADA_STRIGGEREDEVENT_H

#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! An event reported to its owner; valid only during the callback.
struct STriggeredEvent
{
	//! Milliseconds from the event's key time to the dispatch time, truncated.
	s32 Elapsed;
	//! The event's name, in the resource.
	const char* Name;
};

} // namespace collada
} // namespace pelune

#endif
