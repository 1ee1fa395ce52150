/*
 * Sets up a position marker whose only physics flag is level collision.
 */
#include "game/world/CGenPosition.h"

CGenPosition::CGenPosition() : m_vFacing(0, 0, 0)
{
	m_uObjectType = GOT_GEN_POSITION;
	m_nFlags = PHYSICS_COLLIDE_LEVEL;
}
