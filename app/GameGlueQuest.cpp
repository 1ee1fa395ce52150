/*
 * Supplies an empty QuestBodies list that consists of its end entry.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body QuestBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
