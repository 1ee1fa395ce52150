#ifndef KV_GAME_WORLD_CANIMATIONHELPER_H
#define KV_GAME_WORLD_CANIMATIONHELPER_H

#include "game/world/CMapObject.h"

//! The world's stand-in for a combination-animation object: a map object of that type that
//! plays its model. The actors register the full object's creator, which binds characters.
class CWorldAnimationHelper : public CMapObject
{
public:
	CWorldAnimationHelper() { m_uObjectType = GOT_ANIMATION_HELPER; }
};

//! Makes a new combination-animation object, owned by the caller (one reference).
typedef CMapObject* (*AnimationHelperCreator)();

//! The creator the world uses from now on; null restores the stand-in.
void SetAnimationHelperCreator(AnimationHelperCreator creator);
//! A new combination-animation object from the registered creator.
CMapObject* CreateAnimationHelper();

#endif
