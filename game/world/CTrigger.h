#ifndef KV_GAME_WORLD_CTRIGGER_H
#define KV_GAME_WORLD_CTRIGGER_H

#include <functional>

#include "game/world/CMapObject.h"

//! A zone that raises a touch trigger when the player overlaps it.
class CTrigger : public CMapObject
{
public:
	CTrigger();
	//! Above zero, the zone answers only a leader whose middle comes this near its floor plan
	//! (his body and a stride), not one whose broad box overlaps it.
	float m_fBodyReach = 0.0f;
	//! When set, the zone answers only while this tells that what it stands for shows on the
	//! screen.
	std::function<bool()> m_fnSeen;
	//! Whether a body with its middle at p is near enough to touch the zone (and, with m_fnSeen,
	//! what it stands for shows).
	bool IsReachedFrom(const pelune::core::vector3df& p) const;
};

#endif
