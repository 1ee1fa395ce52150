#include "app/glue/GameGlue.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/rpg/CPlayer.h"

namespace
{
//! The battle's script functions and their helpers.
namespace battleglue
{

//! Scripts pass "" or a one-character placeholder for an empty position.
bool NameCounts(const char* name)
{
	return name && std::strlen(name) >= 2;
}

//! Adds the fighter unless the position is empty.
void AddParty(GameState* game, const char* name)
{
	if (NameCounts(name))
		game->addScriptParty(name);
}

void AddEnemy(GameState* game, const char* name)
{
	if (NameCounts(name))
		game->addScriptEnemy(name);
}

//! The three enemy names from arg on, read before anything is changed.
void Enemies(lua_State* L, int arg, const char* enemies[3])
{
	for (int i = 0; i < 3; ++i)
		enemies[i] = luaL_checkstring(L, arg + i);
}

//! Stage, the request for battle loading, then the script-battle flag.
void Start(GameState* game, const char* stage)
{
	game->setScriptBattle(stage);
	game->Set_Child_State(PROC_BATTLE_LOADING);
}

int DoBattle(lua_State* L)
{
	const char* stage = luaL_checkstring(L, 1);
	const char* party[3];
	const char* enemies[3];
	for (int i = 0; i < 3; ++i)
		party[i] = luaL_checkstring(L, 2 + i);
	Enemies(L, 5, enemies);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	for (int i = 0; i < 3; ++i)
	{
		AddParty(game, party[i]);
		AddEnemy(game, enemies[i]);
	}
	Start(game, stage);
	return 0;
}

//! A battle of the party in its order against the enemies from argument 2: each occupied slot
//! sends its member's model, or (remembered) the name kept for that slot, even an empty one.
int OfParty(lua_State* L, bool remembered)
{
	const char* stage = luaL_checkstring(L, 1);
	const char* enemies[3];
	Enemies(L, 2, enemies);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	for (int i = 0; i < 3; ++i)
	{
		if (const CPlayer* member = game->m_PartySystem.m_pPartyOrder[i])
			game->addScriptParty(remembered ? GameGlue::MemorizedName(i) : member->m_strResourceName);
		AddEnemy(game, enemies[i]);
	}
	Start(game, stage);
	return 0;
}

int DoBattleBase(lua_State* L) { return OfParty(L, false); }

int DoBattleMemorize(lua_State* L) { return OfParty(L, true); }

int SetCurBattleDir(lua_State* L)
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
	game->setBattleDir(dir);
	return 0;
}

int SetBattleCanEvade(lua_State* L)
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

} // namespace battleglue
} // namespace

namespace GameGlue
{

const LuaGlue::Body BattleBodies[] = {
	{"DoBattle", battleglue::DoBattle},
	{"DoBattle_Base", battleglue::DoBattleBase},
	{"DoBattle_Memorize", battleglue::DoBattleMemorize},
	{"SetCurBattleDir", battleglue::SetCurBattleDir},
	{"SetBattleCanEvade", battleglue::SetBattleCanEvade},
	{nullptr, nullptr},
};

} // namespace GameGlue
