/*
 * Sets up a save point, passes its animation events to the application and leaves updating to
 * CMapObject.
 */
#include "game/world/CSavePoint.h"

CSavePoint::CSavePoint() : m_fGlowScale(1.0f)
{
	m_uObjectType = GOT_SAVE_POINT;
	m_nFlags &= ~(PHYSICS_COLLIDE_LEVEL | PHYSICS_PUSHABLE);
}

void CSavePoint::EventsCallback(const pelune::collada::STriggeredEvent& event) { notifyApplication(event); }

void CSavePoint::Update(int dt) { CMapObject::Update(dt); }
