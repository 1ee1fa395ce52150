#ifndef KV_TESTS_GAME_DATA_SCRIPTHOSTFIXTURE_H
#define KV_TESTS_GAME_DATA_SCRIPTHOSTFIXTURE_H

#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "app/state/CBaseObjectIndex.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/data/LuaGlue.h"
#include "tests/game/data/FakeScriptGame.h"

namespace gamedata
{

//! A fresh script host with tests/game/data/waits.lua loaded, an empty object index and a
//! fake game behind the library.
class ScriptHostFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CBaseObjectIndex::GetInstance()->Clear();
		CObjectEventListener::GetInstance()->CleanUp();
		LuaGlue::SetGame(&game);
		host()->m_bHoldNew = false;
		testing::internal::CaptureStdout();
		const bool created = host()->Create("./data/script");
		testing::internal::GetCapturedStdout();
		ASSERT_TRUE(created);
		const std::string file = std::string(KV_SOURCE_DIR) + "/tests/game/data/waits.lua";
		host()->CallFile(file.c_str(), false);
	}
	void TearDown() override
	{
		host()->CleanUp();
		CObjectEventListener::GetInstance()->CleanUp();
		CBaseObjectIndex::GetInstance()->Clear();
		LuaGlue::SetGame(nullptr);
	}

	static CScriptManager* host() { return CScriptManager::GetInstance(); }
	static CObjectEventListener* listener() { return CObjectEventListener::GetInstance(); }

	//! What the scripts noted so far, comma separated.
	static std::string log() { return text("table.concat(log, ',')"); }
	//! Clears the notes.
	static void clearLog() { host()->CallString("log = {}", nullptr, false, nullptr); }
	//! Evaluates the expression directly on the main state.
	static std::string text(const std::string& expression)
	{
		host()->CallString(("shown = tostring(" + expression + ")").c_str(), nullptr, false, nullptr);
		lua_State* L = host()->GetState();
		lua_getglobal(L, "shown");
		const char* value = lua_tostring(L, -1);
		const std::string result = value ? value : "(none)";
		lua_pop(L, 1);
		host()->CallString("shown = nil", nullptr, false, nullptr);
		return result;
	}
	static float number(const std::string& expression)
	{
		return std::stof(text(expression));
	}
	//! Steps the host the given number of frames.
	static void frames(int count, unsigned elapsed = 0)
	{
		for (int i = 0; i < count; ++i)
			host()->Update(elapsed);
	}

	FakeScriptGame game;
};

} // namespace gamedata

#endif
