#ifndef KV_GAME_WORLD_CANIMATIONHELPER_H
#define KV_GAME_WORLD_CANIMATIONHELPER_H

#include "game/world/CMapObject.h"

//! A combination-animation object: a model that scripts place and animate by name.
class CAnimationHelper : public CMapObject
{
public:
	CAnimationHelper() { m_uObjectType = GOT_ANIMATION_HELPER; }
};

#endif
