#ifndef KV_GAME_WORLD_CTRIGGER_H
#define KV_GAME_WORLD_CTRIGGER_H

#include "game/world/CMapObject.h"

//! A zone that raises a touch trigger when the player overlaps it.
class CTrigger : public CMapObject
{
public:
	CTrigger();
	//! Above zero, the zone answers only a leader whose middle comes this near its floor plan
	//! (his body and a stride), not one whose broad box overlaps it.
	float m_fBodyReach = 0.0f;
	//! Whether a body with its middle at p is near enough to touch the zone.
	bool IsReachedFrom(const pelune::core::vector3df& p) const;
};

#endif
