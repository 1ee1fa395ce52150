/*
 * Routes creation through a replaceable function pointer, so the world can make the full object
 * without naming its class.
 */
#include "game/world/CAnimationHelper.h"

namespace
{
AnimationHelperCreator g_pAnimationHelperCreator = nullptr;
} // namespace

void SetAnimationHelperCreator(AnimationHelperCreator creator) { g_pAnimationHelperCreator = creator; }

CMapObject* CreateAnimationHelper()
{
	return g_pAnimationHelperCreator ? g_pAnimationHelperCreator() : new CWorldAnimationHelper();
}
