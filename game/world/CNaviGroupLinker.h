#ifndef KV_GAME_WORLD_CNAVIGROUPLINKER_H
#define KV_GAME_WORLD_CNAVIGROUPLINKER_H

#include <string>

#include "game/world/CMapObject.h"

//! A doorway between two navigation groups.
class CNaviGroupLinker : public CMapObject
{
public:
	CNaviGroupLinker();
	//! "gl_node_%d_%d" of the two groups.
	std::string GetLinkName() const;

	//! The two navigation groups joined (0: none).
	int m_nGroup1;
	int m_nGroup2;
	//! The ends of the doorway segment, z = 0.
	pelune::core::vector3df m_vPointA;
	pelune::core::vector3df m_vPointB;
};

#endif
