/*
 * Sets up a portal that neither pushes bodies nor collides with the level.
 */
#include "game/world/CPotal.h"

CPotal::CPotal() : m_nQuest(0)
{
	m_uObjectType = GOT_POTAL;
	m_nFlags &= ~(PHYSICS_COLLIDE_LEVEL | PHYSICS_DEFAULT | PHYSICS_PUSHABLE_BY_OTHERS | PHYSICS_PUSHES_OTHERS);
}
