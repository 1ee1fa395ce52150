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

CZaveraRaceManager* ggRaceManager() { return CZaveraRaceManager::GetInstance(); }

float ggRaceNumber(lua_State* L, int arg) { return static_cast<float>(luaL_checknumber(L, arg)); }

//! The hero himself, on the mount.
bool ggRaceIsRidingHero(const CPlayer* player)
{
	return player && player->m_strResourceName == GameRider && player->m_bRiding;
}

int ggRaceStartZaveraRace(lua_State* L)
{
	const s32 race = LuaGlue::CheckInt(L, 1);
	const char* course = luaL_checkstring(L, 2);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	game->setRace(race, course);
	game->Set_Child_State(PROC_ZAVERA_LOADING);
	return 0;
}

int ggRaceSetLootRadius(lua_State* L)
{
	ggRaceManager()->SetLootRadius(ggRaceNumber(L, 1));
	return 0;
}

int ggRaceSetSpeedUpRate(lua_State* L)
{
	ggRaceManager()->SetSpeedUpRate(ggRaceNumber(L, 1));
	return 0;
}

int ggRaceSetSpeedDownRate(lua_State* L)
{
	ggRaceManager()->SetSpeedDownRate(ggRaceNumber(L, 1));
	return 0;
}

int ggRaceSetInitialSpeed(lua_State* L)
{
	ggRaceManager()->SetInitialSpeed(ggRaceNumber(L, 1));
	return 0;
}

int ggRaceSetLimitSpeed(lua_State* L)
{
	ggRaceManager()->SetLimitSpeed(ggRaceNumber(L, 1));
	return 0;
}

int ggRaceSetRaceTimes(lua_State* L)
{
	s32 times[5];
	for (int i = 0; i < 5; ++i)
		times[i] = LuaGlue::CheckInt(L, i + 1);
	ggRaceManager()->SetRaceTimes(times[0], times[1], times[2], times[3], times[4]);
	return 0;
}

int ggRaceSetFlagEffectName(lua_State* L)
{
	ggRaceManager()->SetFlagEffectName(luaL_checkstring(L, 1));
	return 0;
}

int ggRaceSetMeshName(lua_State* L)
{
	const std::string start = luaL_checkstring(L, 1);
	const std::string goal = luaL_checkstring(L, 2);
	const std::string flag = luaL_checkstring(L, 3);
	ggRaceManager()->SetMeshName(start, goal, flag);
	return 0;
}

int ggRaceAddLimitTime(lua_State* L)
{
	const std::string race = luaL_checkstring(L, 1);
	const s32 key = LuaGlue::CheckInt(L, 2);
	const s32 limit = LuaGlue::CheckInt(L, 3);
	const s32 count = LuaGlue::CheckInt(L, 4);
	std::list<int> values;
	for (s32 i = 0; i < count; ++i)
		values.push_back(LuaGlue::CheckInt(L, 5 + i));
	// A known race keeps its earlier values for the key: these are appended.
	ggRaceManager()->AddLimitTime(race, key, limit, values);
	return 0;
}

int ggRaceSetNextState(lua_State*)
{
	CZaveraRace& race = ggRaceManager()->GetRace();
	const int state = race.GetState();
	if (state < RACE_END)
		race.StateStart(state);
	return 0;
}

int ggRaceSetZaveraCamera(lua_State* L)
{
	float values[6];
	for (int i = 0; i < 6; ++i)
		values[i] = ggRaceNumber(L, i + 1);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	game->setRaceCamera(values);
	return 0;
}

int ggRaceZaveraPlayAnimation(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const float speed = ggRaceNumber(L, 2);
	GameState* game = GameGlue::Game();
	CPlayer* leader = game ? game->m_PartySystem.m_pLeader : nullptr;
	if (leader)
		leader->PlayAnimationSet(leader->m_vPos, name, false, speed);
	return 0;
}

int ggRaceHandlingSense(lua_State* L)
{
	const float value = ggRaceNumber(L, 1);
	if (MenuMgr* menus = MenuMgr::getInstance())
		menus->m_fRaceHandlingSense = value;
	return 0;
}

int ggRaceSpeedMultiply(lua_State* L)
{
	const float value = ggRaceNumber(L, 1);
	if (MenuMgr* menus = MenuMgr::getInstance())
		menus->m_fRaceSpeedMultiply = value;
	return 0;
}

int ggRaceIsZavera(lua_State* L)
{
	lua_pushnumber(L, ggRaceIsRidingHero(GameGlue::PlayerArg(L, 1)) ? 1 : 0);
	return 1;
}

int ggRaceGetOffZavera(lua_State* L)
{
	CPlayer* player = GameGlue::PlayerArg(L, 1);
	if (ggRaceIsRidingHero(player))
		player->Zavera_Ride(false);
	return 0;
}

int ggRaceZadozodRide(lua_State* L)
{
	if (CPlayer* player = GameGlue::PlayerArg(L, 1))
		player->Zavera_Ride(true);
	return 0;
}

int ggRaceZadozodWalk(lua_State* L)
{
	if (CPlayer* player = GameGlue::PlayerArg(L, 1))
		player->Zavera_Ride(false);
	return 0;
}

int ggRaceSetZaveraDisregard(lua_State* L)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, 1);
	const bool on = LuaGlue::CheckInt(L, 2) != 0;
	if (!object || object->GetObjectType() != GOT_CHAR_NPC)
		return 0;
	if (CCharNPC* npc = dynamic_cast<CCharNPC*>(GameGlue::ToCharacter(object)))
		npc->m_bZaveraDisregard = on;
	return 0;
}

} // namespace

namespace GameGlue
{

const LuaGlue::Body RaceBodies[] = {
	{"StartZaveraRace", ggRaceStartZaveraRace},
	{"SetZaveraLootRadius", ggRaceSetLootRadius},
	{"SetZaveraRaceSpeedUpRate", ggRaceSetSpeedUpRate},
	{"SetZaveraRaceSpeedDownRate", ggRaceSetSpeedDownRate},
	{"SetZaveraRaceInitialSpeed", ggRaceSetInitialSpeed},
	{"SetZaveraRaceLimitSpeed", ggRaceSetLimitSpeed},
	{"SetZaveraRaceTimes", ggRaceSetRaceTimes},
	{"SetZaveraFlagEffectName", ggRaceSetFlagEffectName},
	{"SetZaveraMeshName", ggRaceSetMeshName},
	{"AddLimitTime", ggRaceAddLimitTime},
	{"SetZaveraNextState", ggRaceSetNextState},
	{"SetZaveraCamera", ggRaceSetZaveraCamera},
	{"ZaveraPlayAnimation", ggRaceZaveraPlayAnimation},
	{"UI_Race_HandlingSense", ggRaceHandlingSense},
	{"UI_Race_SpeedMultiply", ggRaceSpeedMultiply},
	{"IsZavera", ggRaceIsZavera},
	{"GetOffZavera", ggRaceGetOffZavera},
	{"ZadozodRide", ggRaceZadozodRide},
	{"ZadozodWalk", ggRaceZadozodWalk},
	{"SetZaveraDisregard", ggRaceSetZaveraDisregard},
	{nullptr, nullptr},
};

} // namespace GameGlue
