/*
 * Carries out the script calls for game flow, level changes, the world map, the guide arrow and
 * the resource dictionary. Arguments are read first, then passed to the game state, or to the map
 * manager or arrow it holds; without these the setters do nothing and the getters answer "" or 0.
 * Level links and resources go to their own singletons and need no game state. Two calls do more
 * than pass values on: SetGameState refuses states the game may not enter, and JumpNextMap
 * suspends the calling script.
 */
#include "app/glue/GameGlue.h"

#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "core/os.h"
#include "game/data/CResourceDic.h"
#include "game/world/CLevelLinkStruct.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"

namespace GameGlue
{

namespace
{
//! The game flow's and the maps' script functions and their helpers.
namespace flowglue
{

//! The map objects SetVisibleMapObject shows or hides, in this order.
const unsigned VisibleTypes[] = {GOT_TREASURE_BOX, GOT_POTAL, GOT_SWITCH, GOT_SAVE_POINT};
//! The highest level-of-detail index a script may set: the list is padded up to the index, so
//! a wild number would ask for gigabytes.
const pelune::u32 MaxLodIndex = 255;

bool Flag(lua_State* L, int arg)
{
	// The number is narrowed to float before the test; anything but zero then counts as true.
	return static_cast<float>(luaL_checknumber(L, arg)) != 0.0f;
}

_CResourceElement Element(const char* name, const char* first, const char* second)
{
	_CResourceElement element;
	element.name = name;
	element.firstFile = first;
	element.secondFile = second;
	return element;
}

int SetStartMap(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (GameState* game = Game())
		game->SetStartMap(name);
	return 0;
}

int AddStartQuest(lua_State* L)
{
	const pelune::u32 quest = LuaGlue::CheckUInt(L, 1);
	if (GameState* game = Game())
		game->AddStartQuest(quest);
	return 0;
}

//! Why a script may not enter the state from where the game is, or null when it may: the
//! start-up states run once before any script, and the world's states need a live game.
const char* StateRefusal(const GameState& game, pelune::s32 state)
{
	// The range is tested first, so the comparisons below deal only with real states. The results
	// are string literals, which the caller must not free.
	if (state < 0 || state >= PROC_COUNT)
		return "no such state";
	// Relies on the order of the state numbers: everything from 0 up to and including PROC_SPLASH
	// counts as start-up.
	if (state <= PROC_SPLASH)
		return "the start-up has run";
	// PROC_GAME_CLOSE is named separately because it is not covered by the span from PROC_FIELD to
	// PROC_GAME_OVER. A state added inside that span needs a running game without further change
	// here.
	const bool needsWorld = (state >= PROC_FIELD && state <= PROC_GAME_OVER) || state == PROC_GAME_CLOSE;
	if (needsWorld && !game.m_bInGame)
		return "no game is running";
	return nullptr;
}

int SetGameState(lua_State* L)
{
	const pelune::s32 state = LuaGlue::CheckInt(L, 1);
	GameState* game = Game();
	if (!game)
		return 0;
	// A refusal is only logged: the script gets no error and no result, and carries on with its
	// next line.
	if (const char* refusal = StateRefusal(*game, state))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "KV.SetGameState(%d) refused in state %d: %s", state,
			game->m_chProcMode, refusal);
		return 0;
	}
	// The narrowing relies on the range check in StateRefusal; unchecked, 256 would turn into
	// state 0.
	game->Set_Child_State(static_cast<signed char>(state));
	return 0;
}

int SetNextMap(lua_State* L)
{
	const char* map = luaL_checkstring(L, 1);
	const char* arrival = luaL_checkstring(L, 2);
	if (GameState* game = Game())
		game->SetNextMap(map, arrival);
	return 0;
}

// Takes no map itself; SetNextMap is the call that names the map and the arrival point. The script
// is suspended even when there is no game, so lines after this call do not run unless something
// resumes it. lua_yield has to be the return expression of a C function, and the 0 means that no
// values are handed out.
int JumpNextMap(lua_State* L)
{
	if (GameState* game = Game())
		game->RequestScriptJump();
	// No wait is set: the record stays running and is never resumed; the level change drops it.
	return lua_yield(L, 0);
}

int AddLevelProperty(lua_State* L)
{
	const char* file = luaL_checkstring(L, 1);
	if (GameState* game = Game())
		game->AddLevelProperty(file);
	return 0;
}

int GetLevelName(lua_State* L)
{
	GameState* game = Game();
	// Lua makes its own copy of the string, so the script's value does not change with the next
	// level.
	lua_pushstring(L, game ? game->m_strLevelName.c_str() : "");
	return 1;
}

int SetMapState(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const pelune::s32 state = LuaGlue::CheckInt(L, 2);
	if (GameState* game = Game())
		game->SetWorldMapState(name, state);
	return 0;
}

int GetMapState(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	GameState* game = Game();
	// The state passes through float, which is exact for whole numbers up to 16777216. A result of
	// 0 can mean a stored 0 or that there is no game.
	lua_pushnumber(L, static_cast<lua_Number>(static_cast<float>(game ? game->GetWorldMapState(name) : 0)));
	return 1;
}

int RegLevelLink(lua_State* L)
{
	const char* level = luaL_checkstring(L, 1);
	const char* portal = luaL_checkstring(L, 2);
	const char* targetLevel = luaL_checkstring(L, 3);
	const char* targetPortal = luaL_checkstring(L, 4);
	CLevelLinkStruct::GetInstance()->RegLevelLink(level, portal, targetLevel, targetPortal);
	return 0;
}

int SetRideImpossibleMap(lua_State* L)
{
	const char* area = luaL_checkstring(L, 1);
	// Made after the last check that can raise an error: a Lua error may leave by longjmp, which
	// would skip the vector's destructor.
	std::vector<pelune::s32> values;
	const int top = lua_gettop(L);
	// Takes as many numbers as the script gives and stops at the first argument of another type:
	// ("area", 3, 5, "x", 7) yields 3 and 5. The type test is strict, so the string "7" ends the
	// list too, although luaL_checknumber would accept it. With no numbers nothing is set.
	for (int arg = 2; arg <= top && lua_type(L, arg) == LUA_TNUMBER; ++arg)
		values.push_back(LuaGlue::ToInt(static_cast<float>(lua_tonumber(L, arg))));
	if (GameState* game = Game())
		for (pelune::s32 value : values)
			game->SetRideImpossibleArea(area, value);
	return 0;
}

int SetVisibleMapObject(lua_State* L)
{
	const bool visible = Flag(L, 1);
	GameState* game = Game();
	// The manager handles one type per call, so it is called once for each entry of VisibleTypes;
	// to have scripts switch another kind of object, add its tag there.
	if (game && game->m_pWorldMapMgr)
		for (unsigned type : VisibleTypes)
			game->m_pWorldMapMgr->SetVisible_AllMapObj(visible, type);
	return 0;
}

int SetNaviVisible(lua_State* L)
{
	const bool visible = Flag(L, 1);
	GameState* game = Game();
	if (game && game->m_pNaviArrow)
		game->m_pNaviArrow->SetVisible(visible);
	return 0;
}

int SetNaviTarget(lua_State* L)
{
	// The target is a fixed point in the world; SetNaviTargetName is the variant that gives the
	// arrow a name instead.
	const pelune::core::vector3df target(static_cast<float>(luaL_checknumber(L, 1)),
		static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)));
	GameState* game = Game();
	if (game && game->m_pNaviArrow)
		game->m_pNaviArrow->SetTargetPos(target);
	return 0;
}

int SetNaviTargetName(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	GameState* game = Game();
	if (game && game->m_pNaviArrow)
		game->m_pNaviArrow->SetTargetName(name);
	return 0;
}

int SetResourcePath(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* first = luaL_checkstring(L, 2);
	const char* second = luaL_checkstring(L, 3);
	// The name is both the key and part of the element; SetCharLOD builds its entries with the
	// same helper.
	CResourceDic::GetInstance()->AddResource(Element(name, first, second));
	return 0;
}

int SetCharLOD(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const pelune::u32 index = LuaGlue::CheckUInt(L, 2);
	const char* first = luaL_checkstring(L, 3);
	const char* second = luaL_checkstring(L, 4);
	// 255 is still accepted and 256 is refused. The test comes after all arguments are read, so a
	// missing file name raises its error even when the index is too high.
	if (index > MaxLodIndex)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "SetCharLOD: detail level %u of %s refused", index, name);
		return 0;
	}
	CResourceDic::GetInstance()->SetResourceLOD(name, index, Element(name, first, second));
	return 0;
}

int SetResourceBound(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const pelune::s32 first = LuaGlue::CheckInt(L, 2);
	const pelune::s32 second = LuaGlue::CheckInt(L, 3);
	// The casts keep 16 bits: values from -32768 to 32767 pass unchanged, while 40000 would arrive
	// as -25536.
	CResourceDic::GetInstance()->SetResourceBound(name, static_cast<pelune::s16>(first), static_cast<pelune::s16>(second));
	return 0;
}

int AddEnvEffect(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const pelune::u32 shortest = LuaGlue::CheckUInt(L, 2);
	const pelune::u32 longest = LuaGlue::CheckUInt(L, 3);
	// Both limits are passed on in the order given; they are not compared or swapped here.
	if (GameState* game = Game())
		game->AddRandomEnvEffect(name, shortest, longest);
	return 0;
}

int SetPostEffect(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (GameState* game = Game())
		game->SetPostEffect(name);
	return 0;
}

} // namespace flowglue
} // namespace

// Pairs the script names with their functions. A function without a row here is not handed to
// LuaGlue by Register, and the null row must stay last because it marks the end.
const LuaGlue::Body FlowBodies[] = {
	{"SetStartMap", flowglue::SetStartMap},
	{"AddStartQuest", flowglue::AddStartQuest},
	{"SetGameState", flowglue::SetGameState},
	{"SetNextMap", flowglue::SetNextMap},
	{"JumpNextMap", flowglue::JumpNextMap},
	{"AddLevelProperty", flowglue::AddLevelProperty},
	{"GetLevelName", flowglue::GetLevelName},
	{"SetMapState", flowglue::SetMapState},
	{"GetMapState", flowglue::GetMapState},
	{"RegLevelLink", flowglue::RegLevelLink},
	{"SetRideImpossibleMap", flowglue::SetRideImpossibleMap},
	{"SetVisibleMapObject", flowglue::SetVisibleMapObject},
	{"SetNaviVisible", flowglue::SetNaviVisible},
	{"SetNaviTarget", flowglue::SetNaviTarget},
	{"SetNaviTargetName", flowglue::SetNaviTargetName},
	{"SetResourcePath", flowglue::SetResourcePath},
	{"SetCharLOD", flowglue::SetCharLOD},
	{"SetResourceBound", flowglue::SetResourceBound},
	{"AddEnvEffect", flowglue::AddEnvEffect},
	{"SetPostEffect", flowglue::SetPostEffect},
	{nullptr, nullptr},
};

} // namespace GameGlue
