/*
 * Supplies PartyBodies with no functions, only the null pair ending it.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body PartyBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
