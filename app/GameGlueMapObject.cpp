/*
 * Supplies an empty MapObjectBodies table whose single entry marks the end.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body MapObjectBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
