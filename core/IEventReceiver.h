#ifndef PELUNE_CORE_IEVENTRECEIVER_H
#define PELUNE_CORE_IEVENTRECEIVER_H

#include "core/SEvent.h"

namespace pelune
{

class IEventReceiver
{
public:
	virtual ~IEventReceiver() {}
	//! True when the event was absorbed.
	virtual bool onEvent(const SEvent& event) = 0;
};

} // namespace pelune

#endif
