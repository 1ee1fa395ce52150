/*
 * Lets Lua scripts set up and start the mount race and put characters on or off the mount. Tuning
 * values go to the race manager, the race choice and camera to the game state, and two control
 * values to the menu manager. Arguments are checked first, so a wrong type raises a Lua error
 * before anything changes. A missing game, menu manager or character is passed over without an
 * error. The closing table binds the script names to the functions.
 */
#include "app/glue/GameGlue.h"

#include <list>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/IGameBase.h"
#include "menus/MenuMgr.h"

using pelune::s32;

namespace
{
//! The race's and the mount's script functions and their helpers.
namespace raceglue
{

CZaveraRaceManager* Manager() { return CZaveraRaceManager::GetInstance(); }

float Number(lua_State* L, int arg) { return static_cast<float>(luaL_checknumber(L, arg)); }

//! The hero himself, on the mount.
bool IsRidingHero(const CPlayer* player)
{
	// A null player gives false, which lets IsZavera and GetOffZavera hand over the looked-up
	// player without a test of their own.
	return player && player->m_strResourceName == GameRider && player->m_bRiding;
}

int StartZaveraRace(lua_State* L)
{
	const s32 race = LuaGlue::CheckInt(L, 1);
	const char* course = luaL_checkstring(L, 2);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	// The race and course are set before the state changes, so that the loading state begins with
	// the choice already made.
	game->setRace(race, course);
	game->Set_Child_State(PROC_ZAVERA_LOADING);
	return 0;
}

int SetLootRadius(lua_State* L)
{
	Manager()->SetLootRadius(Number(L, 1));
	return 0;
}

int SetSpeedUpRate(lua_State* L)
{
	Manager()->SetSpeedUpRate(Number(L, 1));
	return 0;
}

int SetSpeedDownRate(lua_State* L)
{
	Manager()->SetSpeedDownRate(Number(L, 1));
	return 0;
}

int SetInitialSpeed(lua_State* L)
{
	Manager()->SetInitialSpeed(Number(L, 1));
	return 0;
}

int SetLimitSpeed(lua_State* L)
{
	Manager()->SetLimitSpeed(Number(L, 1));
	return 0;
}

// Takes exactly five whole numbers. They are gathered first, so an error in the fourth leaves the
// manager's earlier times untouched.
int SetRaceTimes(lua_State* L)
{
	s32 times[5];
	for (int i = 0; i < 5; ++i)
		times[i] = LuaGlue::CheckInt(L, i + 1);
	Manager()->SetRaceTimes(times[0], times[1], times[2], times[3], times[4]);
	return 0;
}

int SetFlagEffectName(lua_State* L)
{
	Manager()->SetFlagEffectName(luaL_checkstring(L, 1));
	return 0;
}

int SetMeshName(lua_State* L)
{
	const std::string start = luaL_checkstring(L, 1);
	const std::string goal = luaL_checkstring(L, 2);
	const std::string flag = luaL_checkstring(L, 3);
	Manager()->SetMeshName(start, goal, flag);
	return 0;
}

// The fourth argument says how many values follow from the fifth on. A count of 3 reads arguments
// 5, 6 and 7, and a missing one raises an error; a count of 0 or less gives an empty list.
int AddLimitTime(lua_State* L)
{
	const std::string race = luaL_checkstring(L, 1);
	const s32 key = LuaGlue::CheckInt(L, 2);
	const s32 limit = LuaGlue::CheckInt(L, 3);
	const s32 count = LuaGlue::CheckInt(L, 4);
	std::list<int> values;
	for (s32 i = 0; i < count; ++i)
		values.push_back(LuaGlue::CheckInt(L, 5 + i));
	// A known race keeps its earlier values for the key: these are appended.
	Manager()->AddLimitTime(race, key, limit, values);
	return 0;
}

int SetNextState(lua_State*)
{
	CZaveraRace& race = Manager()->GetRace();
	const int state = race.GetState();
	// StateStart receives the state the race is in now, not that state plus one. From RACE_END on
	// the call does nothing.
	if (state < RACE_END)
		race.StateStart(state);
	return 0;
}

// The six camera values are read in argument order and handed on as one array; a call without a
// game still has its arguments checked.
int SetZaveraCamera(lua_State* L)
{
	float values[6];
	for (int i = 0; i < 6; ++i)
		values[i] = Number(L, i + 1);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	game->setRaceCamera(values);
	return 0;
}

int ZaveraPlayAnimation(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const float speed = Number(L, 2);
	GameState* game = GameGlue::Game();
	CPlayer* leader = game ? game->m_PartySystem.m_pLeader : nullptr;
	if (leader)
		leader->PlayAnimationSet(leader->m_vPos, name, false, speed);
	return 0;
}

// The value is kept by the menu manager, not the race manager. Without menus it is dropped, not
// stored for later.
int HandlingSense(lua_State* L)
{
	const float value = Number(L, 1);
	if (MenuMgr* menus = MenuMgr::getInstance())
		menus->m_fRaceHandlingSense = value;
	return 0;
}

int SpeedMultiply(lua_State* L)
{
	const float value = Number(L, 1);
	if (MenuMgr* menus = MenuMgr::getInstance())
		menus->m_fRaceSpeedMultiply = value;
	return 0;
}

// A player who is not found answers 0, the same as one on foot.
int IsZavera(lua_State* L)
{
	lua_pushnumber(L, IsRidingHero(GameGlue::PlayerArg(L, 1)) ? 1 : 0);
	return 1;
}

// Acts for the hero on his mount and leaves other characters alone, whereas ZadozodWalk ends the
// ride of whichever player is named.
int GetOffZavera(lua_State* L)
{
	CPlayer* player = GameGlue::PlayerArg(L, 1);
	if (IsRidingHero(player))
		player->Zavera_Ride(false);
	return 0;
}

// No test for the hero or for a ride in progress is made here; Zavera_Ride gets the request for
// the player named.
int ZadozodRide(lua_State* L)
{
	if (CPlayer* player = GameGlue::PlayerArg(L, 1))
		player->Zavera_Ride(true);
	return 0;
}

int ZadozodWalk(lua_State* L)
{
	if (CPlayer* player = GameGlue::PlayerArg(L, 1))
		player->Zavera_Ride(false);
	return 0;
}

int SetZaveraDisregard(lua_State* L)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, 1);
	const bool on = LuaGlue::CheckInt(L, 2) != 0;
	// The object's type is tested first, so objects other than NPCs are ignored before the cast.
	// The second argument is checked even when the object is not found.
	if (!object || object->GetObjectType() != GOT_CHAR_NPC)
		return 0;
	if (CCharNPC* npc = dynamic_cast<CCharNPC*>(GameGlue::ToCharacter(object)))
		npc->m_bZaveraDisregard = on;
	return 0;
}

} // namespace raceglue
} // namespace

namespace GameGlue
{

const LuaGlue::Body RaceBodies[] = {
	{"StartZaveraRace", raceglue::StartZaveraRace},
	{"SetZaveraLootRadius", raceglue::SetLootRadius},
	{"SetZaveraRaceSpeedUpRate", raceglue::SetSpeedUpRate},
	{"SetZaveraRaceSpeedDownRate", raceglue::SetSpeedDownRate},
	{"SetZaveraRaceInitialSpeed", raceglue::SetInitialSpeed},
	{"SetZaveraRaceLimitSpeed", raceglue::SetLimitSpeed},
	{"SetZaveraRaceTimes", raceglue::SetRaceTimes},
	{"SetZaveraFlagEffectName", raceglue::SetFlagEffectName},
	{"SetZaveraMeshName", raceglue::SetMeshName},
	{"AddLimitTime", raceglue::AddLimitTime},
	{"SetZaveraNextState", raceglue::SetNextState},
	{"SetZaveraCamera", raceglue::SetZaveraCamera},
	{"ZaveraPlayAnimation", raceglue::ZaveraPlayAnimation},
	{"UI_Race_HandlingSense", raceglue::HandlingSense},
	{"UI_Race_SpeedMultiply", raceglue::SpeedMultiply},
	{"IsZavera", raceglue::IsZavera},
	{"GetOffZavera", raceglue::GetOffZavera},
	{"ZadozodRide", raceglue::ZadozodRide},
	{"ZadozodWalk", raceglue::ZadozodWalk},
	{"SetZaveraDisregard", raceglue::SetZaveraDisregard},
	{nullptr, nullptr},
};

} // namespace GameGlue
