#ifndef PELUNE_COLLADA_IEVENTSMANAGER_H
#define PELUNE_COLLADA_IEVENTSMANAGER_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace collada
{

//! Reports the named animation events that a playing time passes.
class IEventsManager : public IReferenceCounted
{
public:
	//! The events passed moving from from to to inside the play range [start, end], also
	//! across a wrap; a key reported at the end of one update is not reported again.
	virtual void onUpdate(int from, int to, int start, int end) = 0;
	//! The events with from < time <= to.
	virtual void onUpdate(int from, int to) = 0;
	//! The time of the last key carrying the name, -1 when none does.
	virtual int getEventTimeFromEventName(const char* name) const = 0;
};

} // namespace collada
} // namespace pelune

#endif
