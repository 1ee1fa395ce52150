/*
 * Supplies RaceBodies with no script functions ahead of the null pair.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body RaceBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
