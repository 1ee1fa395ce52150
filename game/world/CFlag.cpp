/*
 * Sets up a flag that neither collides with the level nor can be pushed.
 */
#include "game/world/CFlag.h"

CFlag::CFlag() : m_bCollected(false)
{
	m_uObjectType = GOT_FLAG;
	m_nFlags &= ~(PHYSICS_COLLIDE_LEVEL | PHYSICS_PUSHABLE);
}

void CFlag::EventsCallback(const pelune::collada::STriggeredEvent& event) { notifyApplication(event); }
