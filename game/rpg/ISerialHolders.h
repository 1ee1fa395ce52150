#ifndef KV_GAME_RPG_ISERIALHOLDERS_H
#define KV_GAME_RPG_ISERIALHOLDERS_H

#include "core/Types.h"

//! Answers whether an item that the game still keeps carries a serial. The item record asks
//! it when the serials of an id run out, to give back the ones no item holds any more.
class ISerialHolders
{
public:
	virtual ~ISerialHolders() = default;
	virtual bool IsSerialHeld(pelune::u32 serial) const = 0;
};

#endif
