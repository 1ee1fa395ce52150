/*
 * Sets up a race checkpoint and hands its animation events straight to the application.
 */
#include "game/world/CRaceCheckPoint.h"

CRaceCheckPoint::CRaceCheckPoint()
{
	m_uObjectType = GOT_RACE_CHECKPOINT;
	m_nFlags &= ~(PHYSICS_COLLIDE_LEVEL | PHYSICS_PUSHABLE);
}

void CRaceCheckPoint::EventsCallback(const pelune::collada::STriggeredEvent& event) { notifyApplication(event); }
