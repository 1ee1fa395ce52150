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

CQuestDictoinary* ggQuestDic() { return CQuestDictoinary::GetInstance(); }
CQuestProc* ggQuestProc() { return CQuestProc::GetInstance(); }

//! A quest target argument: a string names it, a number is its id, anything else is neither.
CQuestDictoinary::Target ggQuestTarget(lua_State* L, int arg)
{
	CQuestDictoinary::Target target;
	switch (lua_type(L, arg))
	{
	case LUA_TSTRING:
		target.kind = CQuestDictoinary::Target::Name;
		target.name = lua_tostring(L, arg);
		break;
	case LUA_TNUMBER:
		target.kind = CQuestDictoinary::Target::Id;
		target.id = LuaGlue::ToUInt(static_cast<float>(lua_tonumber(L, arg)));
		break;
	default:
		break;
	}
	return target;
}

int ggQuestDicAdd(lua_State* L)
{
	ggQuestDic()->Add(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int ggQuestDicAddTarget(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const u32 kind = LuaGlue::CheckUInt(L, 2);
	const CQuestDictoinary::Target target = ggQuestTarget(L, 3);
	const u32 count = LuaGlue::CheckUInt(L, 4);
	ggQuestDic()->AddTarget(id, kind, target, count);
	return 0;
}

int ggQuestDicLink(lua_State* L)
{
	const u32 first = LuaGlue::CheckUInt(L, 1);
	const u32 next = LuaGlue::CheckUInt(L, 2);
	ggQuestDic()->SetLink(first, next);
	return 0;
}

int ggQuestDicRegEvent(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const u32 trigger = LuaGlue::CheckUInt(L, 2);
	const CQuestDictoinary::Target target = ggQuestTarget(L, 3);
	const char* script = luaL_checkstring(L, 4);
	// The dictionary refuses trigger kinds past its tables.
	ggQuestDic()->RegEvent(id, trigger, target, script);
	return 0;
}

int ggQuestDicSetString(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const s32 text = LuaGlue::CheckInt(L, 2);
	const s32 second = LuaGlue::CheckInt(L, 3);
	const s32 third = LuaGlue::CheckInt(L, 4);
	ggQuestDic()->SetString(id, text, second, third);
	return 0;
}

int ggQuestDicSetLog(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	ggQuestDic()->SetLog(id, LuaGlue::CheckInt(L, 2));
	return 0;
}

int ggQuestDicSetNaviTarget(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const std::string map = luaL_checkstring(L, 2);
	const std::string target = luaL_checkstring(L, 3);
	const float x = static_cast<float>(luaL_checknumber(L, 4));
	const float y = static_cast<float>(luaL_checknumber(L, 5));
	const float z = static_cast<float>(luaL_checknumber(L, 6));
	ggQuestDic()->SetNaviTarget(id, map, target, x, y, z);
	return 0;
}

int ggQuestDicMapOpen(lua_State* L)
{
	const std::string map = luaL_checkstring(L, 1);
	ggQuestDic()->MapOpen(map, LuaGlue::CheckUInt(L, 2));
	return 0;
}

int ggQuestDicChapterMove(lua_State* L)
{
	const u32 id = LuaGlue::CheckUInt(L, 1);
	const u32 chapter = LuaGlue::CheckUInt(L, 2);
	ggQuestDic()->ChapterMove(chapter, id);
	return 0;
}

int ggQuestRegTrophy(lua_State* L)
{
	const u32 trophy = LuaGlue::CheckUInt(L, 1);
	const u32 points = LuaGlue::CheckUInt(L, 2);
	const u32 text = LuaGlue::CheckUInt(L, 3);
	const u32 subject = LuaGlue::CheckUInt(L, 4);
	// The values run from the fifth argument up to the first that is not a number.
	std::vector<unsigned> values;
	for (int arg = 5; lua_type(L, arg) == LUA_TNUMBER; ++arg)
		values.push_back(LuaGlue::ToUInt(static_cast<float>(lua_tonumber(L, arg))));
	CTrophyProc* trophies = CTrophyProc::GetInstance();
	trophies->SetTrophySubject(trophy, subject, values);
	trophies->SetTrophyPoint(trophy, points);
	trophies->SetTrophyText(trophy, text);
	return 0;
}

int ggQuestDoTrophyComplete(lua_State* L)
{
	CTrophyProc::GetInstance()->DoTrophyComplete(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int ggQuestAddQuest(lua_State* L)
{
	ggQuestProc()->AddQuestUnlessDone(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int ggQuestIsQuestHave(lua_State* L)
{
	lua_pushnumber(L, ggQuestProc()->IsQuestHave(LuaGlue::CheckUInt(L, 1)) ? 1 : 0);
	return 1;
}

int ggQuestIsQuestDone(lua_State* L)
{
	lua_pushnumber(L, ggQuestProc()->IsQuestDone(LuaGlue::CheckUInt(L, 1)) ? 1 : 0);
	return 1;
}

int ggQuestDoQuestComplete(lua_State* L)
{
	ggQuestProc()->DoQuestComplete(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int ggQuestDoQuestCompleteForce(lua_State* L)
{
	ggQuestProc()->DoQuestCompleteForce(LuaGlue::CheckUInt(L, 1));
	return 0;
}

int ggQuestSetQuestReward(lua_State* L)
{
	const u32 quest = LuaGlue::CheckUInt(L, 1);
	const u32 kind = LuaGlue::CheckUInt(L, 2);
	const u32 value = LuaGlue::CheckUInt(L, 3);
	CQuestReward::GetInstance()->SetReward(quest, kind, value);
	return 0;
}

} // namespace

namespace GameGlue
{

const LuaGlue::Body QuestBodies[] = {
	{"QuestDic_Add", ggQuestDicAdd},
	{"QuestDic_AddTarget", ggQuestDicAddTarget},
	{"QuestDic_Link", ggQuestDicLink},
	{"QuestDic_RegEvent", ggQuestDicRegEvent},
	{"QuestDic_SetString", ggQuestDicSetString},
	{"QuestDic_SetLog", ggQuestDicSetLog},
	{"QuestDic_SetNaviTarget", ggQuestDicSetNaviTarget},
	{"QuestDic_MapOpen", ggQuestDicMapOpen},
	{"QuestDic_ChapterMove", ggQuestDicChapterMove},
	{"RegTrophy", ggQuestRegTrophy},
	{"DoTrophyComplete", ggQuestDoTrophyComplete},
	{"AddQuest", ggQuestAddQuest},
	{"IsQuestHave", ggQuestIsQuestHave},
	{"IsQuestDone", ggQuestIsQuestDone},
	{"DoQuestComplete", ggQuestDoQuestComplete},
	{"DoQuestCompleteForce", ggQuestDoQuestCompleteForce},
	{"SetQuestReward", ggQuestSetQuestReward},
	{nullptr, nullptr},
};

} // namespace GameGlue
