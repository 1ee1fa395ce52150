/*
 * Supplies DialogueBodies with no script functions, just the null end entry.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body DialogueBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
