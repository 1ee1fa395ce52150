/*
 * Lets Lua scripts fill the quest dictionary, drive quest progress, set rewards and register
 * trophies. A function reads its arguments from the Lua stack, converts them and passes them to
 * one of four singletons; no state is kept here. The arguments are read before the singleton is
 * called, so a wrong type raises a Lua error with nothing changed. Queries push 1 or 0, and the
 * other functions return no values. The closing table binds the script names to the functions.
 */
#include "app/glue/GameGlue.h"

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/CTrophyProc.h"

using pelune::s32;
using pelune::u32;

namespace
{
//! The quests' and trophies' script functions and their helpers.
namespace questglue
{

CQuestDictoinary* Dic() { return CQuestDictoinary::GetInstance(); }
CQuestProc* Proc() { return CQuestProc::GetInstance(); }

//! A quest target argument: a string names it, a number is its id, anything else is neither.
CQuestDictoinary::Target Target(lua_State* L, int arg)
{
	CQuestDictoinary::Target target;
	// The type is asked for directly because Lua's looser tests overlap: lua_isstring accepts
	// numbers and lua_isnumber accepts the string "12". Here "12" in quotes is a name and a bare
	// 12 is an id.
	switch (lua_type(L, arg))
	{
	case LUA_TSTRING:
		target.kind = CQuestDictoinary::Target::Name;
		target.name = lua_tostring(L, arg);
		break;
	case LUA_TNUMBER:
		target.kind = CQuestDictoinary::Target::Id;
		// The value passes through a float, which holds whole numbers exactly up to 16777216.
		target.id = LuaGlue::ToUInt(static_cast<float>(lua_tonumber(L, arg)));
		break;
	// A nil, a missing argument or another type leaves the target as constructed. No error is
	// raised, so a script may leave out a target.
	default:
		break;
	}
	return target;
}

int DicAdd(lua_State* L)
{
	Dic()->Add(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int DicAddTarget(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const u32 kind = LuaGlue::CheckUInt(L, 2);
	const CQuestDictoinary::Target target = Target(L, 3);
	const u32 count = LuaGlue::CheckUInt(L, 4);
	Dic()->AddTarget(id, kind, target, count);
	return 0;
}

int DicLink(lua_State* L)
{
	const u32 first = LuaGlue::CheckUInt(L, 1);
	const u32 next = LuaGlue::CheckUInt(L, 2);
	Dic()->SetLink(first, next);
	return 0;
}

int DicRegEvent(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const u32 trigger = LuaGlue::CheckUInt(L, 2);
	const CQuestDictoinary::Target target = Target(L, 3);
	const char* script = luaL_checkstring(L, 4);
	// The dictionary refuses trigger kinds past its tables.
	Dic()->RegEvent(id, trigger, target, script);
	return 0;
}

// The three text values are read as signed numbers, unlike the quest id, so negative values reach
// the dictionary as they are.
int DicSetString(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const s32 text = LuaGlue::CheckInt(L, 2);
	const s32 second = LuaGlue::CheckInt(L, 3);
	const s32 third = LuaGlue::CheckInt(L, 4);
	Dic()->SetString(id, text, second, third);
	return 0;
}

int DicSetLog(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	Dic()->SetLog(id, LuaGlue::CheckInt(L, 2));
	return 0;
}

// Takes the quest id, the map, the target's name and three coordinates. All six are required;
// Lua's doubles are narrowed to float.
int DicSetNaviTarget(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const std::string map = luaL_checkstring(L, 2);
	const std::string target = luaL_checkstring(L, 3);
	const float x = static_cast<float>(luaL_checknumber(L, 4));
	const float y = static_cast<float>(luaL_checknumber(L, 5));
	const float z = static_cast<float>(luaL_checknumber(L, 6));
	Dic()->SetNaviTarget(id, map, target, x, y, z);
	return 0;
}

int DicMapOpen(lua_State* L)
{
	const std::string map = luaL_checkstring(L, 1);
	Dic()->MapOpen(map, LuaGlue::CheckUInt(L, 2));
	return 0;
}

int DicChapterMove(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const u32 chapter = LuaGlue::CheckUInt(L, 2);
	// The script passes the quest first and the chapter second, while the dictionary takes them
	// the other way round. The swap is intended and must be kept.
	Dic()->ChapterMove(chapter, id);
	return 0;
}

// Takes the trophy, its points, its text and its subject, then a list of values of free length.
// Everything is read before the three calls that store it.
int RegTrophy(lua_State* L)
{
	const u32 trophy = LuaGlue::CheckUInt(L, 1);
	const u32 points = LuaGlue::CheckUInt(L, 2);
	const u32 text = LuaGlue::CheckUInt(L, 3);
	const u32 subject = LuaGlue::CheckUInt(L, 4);
	// The values run from the fifth argument up to the first that is not a number.
	std::vector<unsigned> values;
	// Past the last argument lua_type gives LUA_TNONE, which ends the loop. Arguments 7 and 8 in
	// places five and six give the list 7, 8; a nil or a quoted number between them would cut off
	// the rest.
	for (int arg = 5; lua_type(L, arg) == LUA_TNUMBER; ++arg)
		values.push_back(LuaGlue::ToUInt(static_cast<float>(lua_tonumber(L, arg))));
	CTrophyProc* trophies = CTrophyProc::GetInstance();
	trophies->SetTrophySubject(trophy, subject, values);
	trophies->SetTrophyPoint(trophy, points);
	trophies->SetTrophyText(trophy, text);
	return 0;
}

int DoTrophyComplete(lua_State* L)
{
	CTrophyProc::GetInstance()->DoTrophyComplete(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int AddQuest(lua_State* L)
{
	Proc()->AddQuestUnlessDone(LuaGlue::CheckUInt(L, 1));
	return 0;
}

// Scripts have to compare the result with 1 or 0, because Lua treats the number 0 as true.
int IsQuestHave(lua_State* L)
{
	lua_pushnumber(L, Proc()->IsQuestHave(LuaGlue::CheckUInt(L, 1)) ? 1 : 0);
	return 1;
}

int IsQuestDone(lua_State* L)
{
	lua_pushnumber(L, Proc()->IsQuestDone(LuaGlue::CheckUInt(L, 1)) ? 1 : 0);
	return 1;
}

int DoQuestComplete(lua_State* L)
{
	Proc()->DoQuestComplete(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int DoQuestCompleteForce(lua_State* L)
{
	Proc()->DoQuestCompleteForce(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int SetQuestReward(lua_State* L)
{
	const u32 quest = LuaGlue::CheckUInt(L, 1);
	const u32 kind = LuaGlue::CheckUInt(L, 2);
	const u32 value = LuaGlue::CheckUInt(L, 3);
	CQuestReward::GetInstance()->SetReward(quest, kind, value);
	return 0;
}

} // namespace questglue
} // namespace

namespace GameGlue
{

// The dictionary's functions carry the prefix QuestDic_ in scripts, while the others keep their
// C++ names. The null row marks the end and must stay last.
const LuaGlue::Body QuestBodies[] = {
	{"QuestDic_Add", questglue::DicAdd},
	{"QuestDic_AddTarget", questglue::DicAddTarget},
	{"QuestDic_Link", questglue::DicLink},
	{"QuestDic_RegEvent", questglue::DicRegEvent},
	{"QuestDic_SetString", questglue::DicSetString},
	{"QuestDic_SetLog", questglue::DicSetLog},
	{"QuestDic_SetNaviTarget", questglue::DicSetNaviTarget},
	{"QuestDic_MapOpen", questglue::DicMapOpen},
	{"QuestDic_ChapterMove", questglue::DicChapterMove},
	{"RegTrophy", questglue::RegTrophy},
	{"DoTrophyComplete", questglue::DoTrophyComplete},
	{"AddQuest", questglue::AddQuest},
	{"IsQuestHave", questglue::IsQuestHave},
	{"IsQuestDone", questglue::IsQuestDone},
	{"DoQuestComplete", questglue::DoQuestComplete},
	{"DoQuestCompleteForce", questglue::DoQuestCompleteForce},
	{"SetQuestReward", questglue::SetQuestReward},
	{nullptr, nullptr},
};

} // namespace GameGlue
