#include "app/GameGlue.h"

namespace GameGlue
{

const LuaGlue::Body BattleBodies[] = {
	{nullptr, nullptr},
};

} // namespace GameGlue
