#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lua.h>
}

#include "app/CBaseObjectIndex.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/data/LuaGlue.h"
#include "game/world/IGameBase.h"

namespace
{

class Thing : public IGameBase
{
};

class ScriptHost : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CBaseObjectIndex::GetInstance()->Clear();
		CObjectEventListener::GetInstance()->CleanUp();
		host()->m_bHoldNew = false;
		LuaGlue::g_bCutSceneSkip = false;
		ASSERT_TRUE(host()->Create("./data/script"));
		const std::string file = std::string(KV_SOURCE_DIR) + "/tests/game/data/waits.lua";
		host()->CallFile(file.c_str(), false);
	}
	void TearDown() override
	{
		host()->CleanUp();
		CObjectEventListener::GetInstance()->CleanUp();
		CBaseObjectIndex::GetInstance()->Clear();
	}

	static CScriptManager* host() { return CScriptManager::GetInstance(); }
	std::string log()
	{
		host()->CallString("out = table.concat(log, ',')", nullptr, false, nullptr);
		lua_State* L = host()->GetState();
		lua_getglobal(L, "out");
		const std::string text = lua_tostring(L, -1);
		lua_pop(L, 1);
		return text;
	}
	float number(const char* chunk)
	{
		host()->CallString((std::string("out = ") + chunk).c_str(), nullptr, false, nullptr);
		lua_State* L = host()->GetState();
		lua_getglobal(L, "out");
		const float value = static_cast<float>(lua_tonumber(L, -1));
		lua_pop(L, 1);
		return value;
	}
};

TEST_F(ScriptHost, TimedWaitsAreReadyOneStepAndRunTheNext)
{
	EXPECT_NE(host()->CallFunction("timed", true, 0), 0u);
	EXPECT_EQ(log(), "t0");
	host()->Update(16);
	EXPECT_EQ(log(), "t0");
	host()->Update(16);
	EXPECT_EQ(log(), "t0,t1");
	host()->Update(49);
	host()->Update(0);
	EXPECT_EQ(log(), "t0,t1");
	host()->Update(1);
	host()->Update(0);
	EXPECT_EQ(log(), "t0,t1,t2");
	host()->Update(0);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
}

TEST_F(ScriptHost, TheHoldFlagBlocksEverything)
{
	host()->m_bHoldNew = true;
	const unsigned handle = host()->CallString("note('held') KV.WaitTime(0)", nullptr, true, nullptr);
	EXPECT_NE(handle, 0u);
	host()->Update(100);
	EXPECT_EQ(log(), "");
	host()->m_bHoldNew = false;
	host()->Update(0);
	EXPECT_EQ(log(), "held");
}

TEST_F(ScriptHost, EventsWakeWaitersAStepLater)
{
	host()->CallFunction("talker", true, 0);
	host()->CallFunction("talker", true, 0);
	CObjectEventListener::GetInstance()->OnTalkEnd();
	host()->Update(0);
	EXPECT_EQ(log(), "");
	host()->Update(0);
	EXPECT_EQ(log(), "talked,talked");
}

TEST_F(ScriptHost, AWaitingSubRoutineLetsItsParentRunOn)
{
	host()->CallFunction("parent", true, 0);
	EXPECT_EQ(log(), "child0,parent");
	host()->Update(0);
	CObjectEventListener::GetInstance()->OnUIEvent(7);
	host()->Update(0);
	host()->Update(0);
	EXPECT_EQ(log(), "child0,parent,child1");
	host()->Update(0);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
}

TEST_F(ScriptHost, FunctionsWithFormatsReturnValues)
{
	EXPECT_FLOAT_EQ(host()->CallFunction_Return_va("sum", false, "dis>", 1.5, 2, "abc"), 6.5f);
	EXPECT_EQ(host()->CallFunction("x", false, 0), 0u);
	EXPECT_EQ(host()->CallString("x", nullptr, false, nullptr), 0u);
	host()->RegisterString("registered = 4", "module");
	EXPECT_FLOAT_EQ(number("registered"), 4.0f);
	testing::internal::CaptureStdout();
	host()->RegisterString("= broken", nullptr);
	host()->CallFunction("missingGlobal", true, 0);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Runtime Error luaL_loadbuffer()"), std::string::npos);
	EXPECT_NE(out.find("Error (Call function)"), std::string::npos);
	host()->Update(0);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
}

TEST_F(ScriptHost, StopAndRefreshLeaveNoLiveCoroutine)
{
	lua_State* L = host()->GetState();
	lua_gc(L, LUA_GCCOLLECT, 0);
	const int before = lua_gc(L, LUA_GCCOUNT, 0);
	unsigned handles[50];
	for (unsigned& handle : handles)
		handle = host()->CallFunction("talker", true, 0);
	host()->StopScript(handles[0]);
	host()->StopScript(handles[0]);
	EXPECT_EQ(host()->GetRunningCount(), 49u);
	host()->ReFreshState();
	CObjectEventListener::GetInstance()->CleanUp();
	EXPECT_EQ(host()->GetRunningCount(), 0u);
	EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), before + 1);
}

TEST_F(ScriptHost, FrameRulesForArithmeticObjectsAndWaitsOutsideCoroutines)
{
	Thing hero;
	hero.SetRegistBaseName("hero");
	struct Case
	{
		const char* chunk;
		float value;
	} const cases[] = {
		{"KV.rest(-7, 3)", -1.0f},
		{"KV.rest(7.9, 2)", 1.0f},
		{"KV.VecDot(1, 2, 3, 4, 5, 6)", 32.0f},
		{"select(3, KV.VecNormalize(3, 0, 4, 10))", 8.0f},
		{"KV.GetObject('hero')", static_cast<float>(hero.GetObjectIndex())},
		{"KV.GetObject('nobody')", 0.0f},
		{"pcall(KV.rest, 1, 0) and 1 or 2", 2.0f},
		{"pcall(KV.WaitTime) and 1 or 2", 2.0f},
	};
	for (const Case& c : cases)
		EXPECT_FLOAT_EQ(number(c.chunk), c.value) << c.chunk;
	LuaGlue::g_bCutSceneSkip = true;
	EXPECT_FLOAT_EQ(number("pcall(KV.WaitUIEvent, 'x') and 1 or 2"), 2.0f);
	EXPECT_FLOAT_EQ(number("pcall(KV.WaitUIEvent, 3) and 1 or 2"), 1.0f);
	LuaGlue::g_bCutSceneSkip = false;
	testing::internal::CaptureStdout();
	host()->CallString("KV.WaitTime(5) out = 3", nullptr, false, nullptr);
	EXPECT_NE(testing::internal::GetCapturedStdout().find("[WaitTime]"), std::string::npos);
	EXPECT_FLOAT_EQ(number("out"), 3.0f);
}

} // namespace
