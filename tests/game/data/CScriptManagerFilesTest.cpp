/*
 * Checks where script files are loaded from, using a data folder and a pack built by the kvprep
 * tool. A name is looked for in the data folder first and then in the pack, and a miss in both is
 * logged as an error. The fixture cleans up the script host and the event listener before the base
 * fixture takes its own parts down.
 */
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lua.h>
}

#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

class ScriptFiles : public gamedata::GameDataFixture
{
protected:
	void TearDown() override
	{
		CScriptManager::GetInstance()->CleanUp();
		CObjectEventListener::GetInstance()->CleanUp();
		GameDataFixture::TearDown();
	}

	static std::string global(const char* name)
	{
		lua_State* L = CScriptManager::GetInstance()->GetState();
		lua_getglobal(L, name);
		const char* text = lua_tostring(L, -1);
		const std::string value = text ? text : "nil";
		lua_pop(L, 1);
		return value;
	}
};

TEST_F(ScriptFiles, ADataFileIsTakenBeforeTheScriptPack)
{
	write(EngineDir + "data/script/both.lua", "both = 'file'");
	write("src/data/script/both.lua", "both = 'pack'");
	// The wait keeps this script alive after its first statement, which gives the one running
	// coroutine counted below.
	write("src/data/script/only.lua", "only = 'pack' KV.WaitTime(10)");
	ASSERT_EQ(0, kvprep("pack src " + EngineDir + "script.pack")) << read("kvprep.err");
	ASSERT_EQ(0, kvprep("header " + EngineDir + "data/script/both.lua " + EngineDir + "data/script/both.lua"));
	useEngineFileSystem();
	CScriptManager* host = CScriptManager::GetInstance();
	host->m_bHoldNew = false;
	pelune::test::LogCapture log;
	ASSERT_TRUE(host->Create("./data/script"));
	// Without a coroutine the result is 0 even when the file ran, so success shows only in the
	// global.
	EXPECT_EQ(host->CallFile("data/script/both.lua", false), 0u);
	EXPECT_NE(host->CallFile("data/script/only.lua", true), 0u);
	EXPECT_EQ(host->CallFile("data/script/nowhere.lua", false), 0u);
	const std::string out = log.text();
	EXPECT_EQ(global("both"), "file");
	EXPECT_EQ(global("only"), "pack");
	EXPECT_EQ(host->GetRunningCount(), 1u);
	EXPECT_NE(out.find("Error : File open faile : data/script/nowhere.lua"), std::string::npos);
	// Create looks for this script too; its absence is logged but does not make Create fail.
	EXPECT_NE(out.find("Error : File open faile : data/script/scriptinit.lua"), std::string::npos);
	EXPECT_TRUE(log.contains("Error : File open faile : data/script/nowhere.lua", pelune::ELL_ERROR));
}

} // namespace
