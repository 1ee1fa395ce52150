/*
 * Supplies NpcBodies as an empty table, closed by a null pair.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body NpcBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
