/*
 * Supplies ItemBodies without functions; the null pair is its sole entry.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body ItemBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
