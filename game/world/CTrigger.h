#ifndef KV_GAME_WORLD_CTRIGGER_H
#define KV_GAME_WORLD_CTRIGGER_H

#include "game/world/CMapObject.h"

//! A zone that raises a touch trigger when the player overlaps it.
class CTrigger : public CMapObject
{
public:
	CTrigger();
};

#endif
