/*
 * Supplies SoundBodies as an empty table with just its null terminator.
 */
#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body SoundBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
