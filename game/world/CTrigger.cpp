/*
 * Sets up a zone without collision flags and tests whether a point is near enough to it.
 */
#include "game/world/CTrigger.h"

#include <algorithm>
#include <cmath>

CTrigger::CTrigger()
{
	m_uObjectType = GOT_TRIGGER;
	m_nFlags = 0;
}

bool CTrigger::IsReachedFrom(const pelune::core::vector3df& p) const
{
	if (m_fBodyReach > 0.0f)
	{
		// Distance beyond the rectangle's edge, zero inside: an offset of 50 with half-size 30
		// leaves 20.
		const float dx = std::max(std::fabs(p.X - m_vPosition.X) - m_vHalfSize.X, 0.0f);
		const float dy = std::max(std::fabs(p.Y - m_vPosition.Y) - m_vHalfSize.Y, 0.0f);
		if (dx * dx + dy * dy > m_fBodyReach * m_fBodyReach)
			return false;
	}
	return !m_fnSeen || m_fnSeen();
}
