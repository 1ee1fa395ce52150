/*
 * Supplies MotionBodies with nothing to bind before the null end entry.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body MotionBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
