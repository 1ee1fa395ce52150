#ifndef KV_TOOLS_SWFWRITE_CLIPACTIONWRITER_H
#define KV_TOOLS_SWFWRITE_CLIPACTIONWRITER_H

#include <cstdint>
#include <vector>

#include "DescriptionLine.h"
#include "SwfBits.h"

//! CLIPACTIONS of a PlaceObject2 or PlaceObject3: event records with their action lists.
class ClipActionWriter
{
public:
	struct Event
	{
		uint32_t Flags = 0;
		int Key = -1;                //!< the key code written for a KeyPress event
		std::vector<uint8_t> Code;   //!< action records with their End
		long LengthDelta = 0;        //!< added to the written record size, for broken records
	};

	//! `event FLAGS [key K] [lengthdelta N]`, its actions, `endactions`; repeated.
	static std::vector<Event> parse(const std::vector<DescriptionLine>& body);
	//! Flags as names (Load, EnterFrame, ..., Construct) or numbers, comma-separated.
	static uint32_t flags(const DescriptionLine& line, const std::string& list);
	//! Event flags take 16 bits up to SWF 5 and 32 bits after.
	static void write(SwfBits& b, const std::vector<Event>& events, int version);
};

#endif
