#include "app/GameGlue.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/rpg/CPlayer.h"

namespace
{

//! Scripts pass "" or a one-character placeholder for an empty position.
bool ggBattleNameCounts(const char* name)
{
	return name && std::strlen(name) >= 2;
}

void ggBattleAppend(std::vector<std::string>& list, const char* name)
{
	if (ggBattleNameCounts(name))
		list.emplace_back(name);
}

//! The three enemy names from arg on, read before anything is changed.
void ggBattleEnemies(lua_State* L, int arg, const char* enemies[3])
{
	for (int i = 0; i < 3; ++i)
		enemies[i] = luaL_checkstring(L, arg + i);
}

//! Stage, the request for battle loading, then the script-battle flag.
void ggBattleStart(GameState* game, const char* stage)
{
	game->m_strScriptBattleName = stage;
	game->Set_Child_State(PROC_BATTLE_LOADING);
	game->m_bScriptBattle = true;
}

int ggBattleDoBattle(lua_State* L)
{
	const char* stage = luaL_checkstring(L, 1);
	const char* party[3];
	const char* enemies[3];
	for (int i = 0; i < 3; ++i)
		party[i] = luaL_checkstring(L, 2 + i);
	ggBattleEnemies(L, 5, enemies);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	for (int i = 0; i < 3; ++i)
	{
		ggBattleAppend(game->m_vecScriptParty, party[i]);
		ggBattleAppend(game->m_vecScriptEnemy, enemies[i]);
	}
	ggBattleStart(game, stage);
	return 0;
}

//! A battle of the party in its order against the enemies from argument 2: each occupied slot
//! sends its member's model, or (remembered) the name kept for that slot, even an empty one.
int ggBattleOfParty(lua_State* L, bool remembered)
{
	const char* stage = luaL_checkstring(L, 1);
	const char* enemies[3];
	ggBattleEnemies(L, 2, enemies);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	for (int i = 0; i < 3; ++i)
	{
		if (const CPlayer* member = game->m_PartySystem.m_pPartyOrder[i])
			game->m_vecScriptParty.push_back(remembered ? GameGlue::MemorizedName(i) : member->m_strResourceName);
		ggBattleAppend(game->m_vecScriptEnemy, enemies[i]);
	}
	ggBattleStart(game, stage);
	return 0;
}

int ggBattleDoBattleBase(lua_State* L) { return ggBattleOfParty(L, false); }

int ggBattleDoBattleMemorize(lua_State* L) { return ggBattleOfParty(L, true); }

int ggBattleSetCurBattleDir(lua_State* L)
{
	const float x = static_cast<float>(luaL_checknumber(L, 1));
	const float y = static_cast<float>(luaL_checknumber(L, 2));
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	pelune::core::vector3df dir(x, y, 0.0f);
	const float length = std::sqrt(x * x + y * y);
	if (length > 0.0f && std::isfinite(length))
		dir = pelune::core::vector3df(x / length, y / length, 0.0f);
	else
		dir = pelune::core::vector3df(0.0f, 0.0f, 0.0f);
	game->m_vBattleDir = dir;
	return 0;
}

int ggBattleSetBattleCanEvade(lua_State* L)
{
	const bool allowed = LuaGlue::CheckInt(L, 1) != 0;
	CBattleManager* battle = CBattleManager::GetCurrent();
	if (!battle)
		if (GameState* game = GameGlue::Game())
			battle = game->m_pBattleMgr;
	if (battle)
		battle->m_bCanEvade = allowed;
	return 0;
}

} // namespace

namespace GameGlue
{

const LuaGlue::Body BattleBodies[] = {
	{"DoBattle", ggBattleDoBattle},
	{"DoBattle_Base", ggBattleDoBattleBase},
	{"DoBattle_Memorize", ggBattleDoBattleMemorize},
	{"SetCurBattleDir", ggBattleSetCurBattleDir},
	{"SetBattleCanEvade", ggBattleSetBattleCanEvade},
	{nullptr, nullptr},
};

} // namespace GameGlue
