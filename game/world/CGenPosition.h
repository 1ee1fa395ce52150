#ifndef KV_GAME_WORLD_CGENPOSITION_H
#define KV_GAME_WORLD_CGENPOSITION_H

#include "game/world/CMapObject.h"

//! A named position where characters are placed.
class CGenPosition : public CMapObject
{
public:
	CGenPosition();

	//! Unit direction in the ground plane that a character placed here faces.
	pelune::core::vector3df m_vFacing;
};

#endif
