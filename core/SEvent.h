#ifndef PELUNE_CORE_SEVENT_H
#define PELUNE_CORE_SEVENT_H

// stand-in until the device is built
#include "core/ILogger.h"

namespace pelune
{

enum EEVENT_TYPE
{
	EET_GUI_EVENT = 0,
	EET_MOUSE_INPUT_EVENT = 1,
	EET_KEY_INPUT_EVENT = 2,
	EET_LOG_TEXT_EVENT = 3
};

struct SEvent
{
	//! A log line; the text is valid only during the call.
	struct SLogEvent
	{
		const char* Text;
		ELOG_LEVEL Level;
	};

	EEVENT_TYPE EventType;
	union
	{
		SLogEvent LogEvent;
	};
};

} // namespace pelune

#endif
