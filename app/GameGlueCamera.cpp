/*
 * Supplies an empty CameraBodies table, holding just the closing null pair.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body CameraBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
