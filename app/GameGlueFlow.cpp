/*
 * Supplies FlowBodies as an empty list, ended by its null pair.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body FlowBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
