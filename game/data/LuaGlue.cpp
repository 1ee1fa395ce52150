#include "game/data/LuaGlue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/CBaseObjectIndex.h"
#include "game/data/CLuaObj.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/data/VariableRes.h"
#include "game/world/IGameBase.h"

namespace LuaGlue
{

bool g_bCutSceneSkip = false;

IGameBase* GetBaseObject(const char* name)
{
	return CBaseObjectIndex::GetInstance()->GetBaseObject(name);
}

IGameBase* GetBaseObject(unsigned int index)
{
	return CBaseObjectIndex::GetInstance()->GetBaseObject(static_cast<pelune::u32>(index));
}

} // namespace LuaGlue

namespace
{

pelune::u32 toUnsigned(lua_Number value)
{
	return value <= 0 ? 0u : static_cast<pelune::u32>(value);
}

//! The record of the calling coroutine, or null after printing the message.
CLuaObj* callingCoroutine(lua_State* L, const char* function)
{
	CScriptManager* host = CScriptManager::GetInstance();
	CLuaObj* obj = host->getChild(L);
	if (!obj)
		obj = host->m_pCurrent;
	if (!obj)
	{
		std::printf("!! Critical Script Error : Can't find child state in script manager [%s] \n", function);
		return nullptr;
	}
	return obj;
}

int suspend(lua_State* L, CLuaObj* obj, pelune::s32 status, pelune::s32 kind)
{
	obj->m_pThread = L;
	obj->m_nStatus = status;
	obj->m_nWaitKind = kind;
	return lua_yield(L, 0);
}

int WaitTime(lua_State* L)
{
	const lua_Number ms = luaL_checknumber(L, 1);
	if (LuaGlue::g_bCutSceneSkip)
		return 0;
	CLuaObj* obj = callingCoroutine(L, "WaitTime");
	if (!obj)
		return 0;
	obj->m_pThread = L;
	obj->m_nStatus = CLuaObj::ST_WAIT_TIME;
	obj->m_nWaitTime = static_cast<pelune::u32>(static_cast<pelune::s32>(ms));
	obj->m_nElapsed = 0;
	obj->m_nWaitKind = CLuaObj::WK_TIME;
	return lua_yield(L, 0);
}

int WaitAniEvent(lua_State* L)
{
	const pelune::u32 index = toUnsigned(luaL_checknumber(L, 1));
	const char* name = luaL_checkstring(L, 2);
	CLuaObj* obj = callingCoroutine(L, "WaitAniEvent");
	if (!obj)
		return 0;
	obj->m_pThread = L;
	obj->m_nStatus = CLuaObj::ST_WAIT_EVENT;
	obj->m_nWaitKind = CLuaObj::WK_ANI_EVENT;
	// No cinematic camera exists yet, so no camera animation ever plays.
	if (index == 0)
		return 0;
	CObjectEventListener::GetInstance()->AddListener_OnAniCallback(obj, index, name);
	return lua_yield(L, 0);
}

int WaitTalkEnd(lua_State* L)
{
	if (LuaGlue::g_bCutSceneSkip)
		return 0;
	CLuaObj* obj = callingCoroutine(L, "WaitTalkEnd");
	if (!obj)
		return 0;
	CObjectEventListener::GetInstance()->AddListener_OnTalkEnd(obj);
	return suspend(L, obj, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_TALK_END);
}

int WaitBattle(lua_State* L)
{
	CLuaObj* obj = callingCoroutine(L, "WaitBattle");
	if (!obj)
		return 0;
	CObjectEventListener::GetInstance()->AddListener_OnBattleEnd(obj);
	return suspend(L, obj, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_BATTLE);
}

int WaitUIEvent(lua_State* L)
{
	const pelune::s32 id = static_cast<pelune::s32>(luaL_checknumber(L, 1));
	if (LuaGlue::g_bCutSceneSkip)
		return 0;
	CLuaObj* obj = callingCoroutine(L, "WaitUIEvent");
	if (!obj)
		return 0;
	CObjectEventListener::GetInstance()->AddListener_OnUIEvent(obj, static_cast<pelune::u32>(id));
	return suspend(L, obj, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_UI_EVENT);
}

int DoSubRoutineString(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	CLuaObj* obj = callingCoroutine(L, "DoSubRoutineString");
	if (!obj)
		return 0;
	CScriptManager::GetInstance()->CallSubRoutineString(obj, text);
	return lua_yield(L, 0);
}

int PrintLog(lua_State* L)
{
	std::fputs(luaL_checkstring(L, 1), stdout);
	return 0;
}

int Rand(lua_State* L)
{
	lua_pushnumber(L, static_cast<lua_Number>(std::rand()));
	return 1;
}

int Rest(lua_State* L)
{
	const pelune::s32 a = static_cast<pelune::s32>(luaL_checknumber(L, 1));
	const pelune::s32 b = static_cast<pelune::s32>(luaL_checknumber(L, 2));
	if (b == 0)
		return luaL_argerror(L, 2, "division by zero");
	lua_pushnumber(L, static_cast<lua_Number>(a == INT32_MIN && b == -1 ? 0 : a % b));
	return 1;
}

int VecNormalize(lua_State* L)
{
	const float x = static_cast<float>(luaL_checknumber(L, 1));
	const float y = static_cast<float>(luaL_checknumber(L, 2));
	const float z = static_cast<float>(luaL_checknumber(L, 3));
	const float length = static_cast<float>(luaL_checknumber(L, 4));
	const float scale = length / static_cast<float>(std::sqrt(double(x * x + y * y + z * z)));
	lua_pushnumber(L, x * scale);
	lua_pushnumber(L, y * scale);
	lua_pushnumber(L, z * scale);
	return 3;
}

int VecDot(lua_State* L)
{
	float v[6];
	for (int i = 0; i < 6; ++i)
		v[i] = static_cast<float>(luaL_checknumber(L, i + 1));
	lua_pushnumber(L, v[1] * v[4] + v[0] * v[3] + v[2] * v[5]);
	return 1;
}

int GetObject(lua_State* L)
{
	const IGameBase* object = LuaGlue::GetBaseObject(luaL_checkstring(L, 1));
	lua_pushnumber(L, object ? static_cast<lua_Number>(object->GetObjectIndex()) : 0);
	return 1;
}

int GetDeviceCapability(lua_State* L)
{
	lua_pushnumber(L, static_cast<lua_Number>(VariableRes::s_DeviceCapability));
	return 1;
}

int CheckPoint(lua_State*)
{
	LuaGlue::g_bCutSceneSkip = false;
	return 0;
}

const luaL_Reg regLuaGlue[] = {
	{"WaitTime", WaitTime},
	{"WaitAniEvent", WaitAniEvent},
	{"WaitTalkEnd", WaitTalkEnd},
	{"WaitBattle", WaitBattle},
	{"WaitUIEvent", WaitUIEvent},
	{"DoSubRoutineString", DoSubRoutineString},
	{"PrintLog", PrintLog},
	{"rand", Rand},
	{"rest", Rest},
	{"VecNormalize", VecNormalize},
	{"VecDot", VecDot},
	{"GetObject", GetObject},
	{"CheckPoint", CheckPoint},
	{"GetDeviceCapability", GetDeviceCapability},
	{nullptr, nullptr},
};

} // namespace

void LuaGlue::Open(lua_State* L)
{
	luaL_register(L, "KV", regLuaGlue);
	lua_pop(L, 1);
}
