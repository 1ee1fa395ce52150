/*
 * Pushes Lua's global table TT and pops it again.
 */
#include "app/GameGlue.h"

extern "C" {
#include <lua.h>
}

namespace GameGlue
{

void OpenTutorialLibrary(lua_State* L)
{
	LuaGlue::PushGlobalTable(L, "TT");
	lua_pop(L, 1);
}

} // namespace GameGlue
