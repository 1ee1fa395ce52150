/*
 * Checks in which order a new CBattleManager opens the battle library and runs its start-up
 * scripts. SetUp writes small Lua files in place of the real scripts into a temporary folder,
 * makes it the working directory and creates the script manager on it. Building a manager then
 * runs the files, and the global they extend shows the order.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" {
#include <lua.h>
}

#include "game/data/CScriptManager.h"
#include "tests/game/battle/BattleManagerFixture.h"

namespace
{

//! The start-up scripts under a folder of their own; each appends its name to the global
//! "order", the first also whether the battle library was open before it.
class BattleManagerScripts : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The process id keeps test processes running at the same time out of each other's
		// folders.
		Dir = std::filesystem::temp_directory_path() / ("ba_scripts_" + std::to_string(::getpid()));
		std::filesystem::remove_all(Dir);
		for (const char* file : Files)
		{
			const std::filesystem::path path = Dir / file;
			std::filesystem::create_directories(path.parent_path());
			const std::string name = path.stem().string();
			std::ofstream out(path);
			// The first script assigns the global and so starts the record: "library;" if the
			// opener has already run, "none;" if not.
			if (name == "element_info")
				out << "order = (library and \"library;\" or \"none;\")\n";
			out << "order = (order or \"\") .. \"" << name << ";\"\n";
		}
		Back = std::filesystem::current_path();
		// The script folder is given as a relative path, so the process has to move into Dir
		// before the script manager is created.
		std::filesystem::current_path(Dir);
		ASSERT_TRUE(CScriptManager::GetInstance()->Create("./data/script"));
	}

	void TearDown() override
	{
		// The opener is static and would otherwise still be called for managers built by later
		// tests.
		CBattleManager::SetBattleLibraryOpener(nullptr);
		CScriptManager::GetInstance()->CleanUp();
		// The process leaves the folder before it is deleted.
		std::filesystem::current_path(Back);
		std::filesystem::remove_all(Dir);
	}

	static std::string Global(const char* name)
	{
		lua_State* L = CScriptManager::GetInstance()->GetState();
		lua_getglobal(L, name);
		const char* text = lua_tostring(L, -1);
		// Lua guarantees the text only while its value is on the stack, so it is copied before the
		// pop. A nil global gives a null pointer and reads as empty.
		const std::string value = text ? text : "";
		lua_pop(L, 1);
		return value;
	}

	static constexpr const char* Files[] = {
		"data/script/battlescript/element_info.lua",       "data/script/battlescript/char_info.lua",
		"data/script/battlescript/skill_info.lua",         "data/script/battlescript/setcharinfo.lua",
		"data/script/battlescript/statedef.lua",           "data/script/battlescript/cameraangle.lua",
		"data/script/battlescript/seteffects.lua",         "data/script/battlescript/stateaninamedic.lua",
		"data/script/battlescript/setskillinfo.lua",       "data/script/battlescript/ai_script/common_ai.lua",
		"data/script/battlescript/balance/damage.lua",     "data/script/battlescript/balance/evade.lua",
		"data/script/battlescript/balance/critical.lua",   "data/script/BattleMacro.lua",
	};

	std::filesystem::path Dir, Back;
};

} // namespace

TEST_F(BattleManagerScripts, ConstructionOpensTheLibraryThenRunsTheStartupScriptsInOrder)
{
	// The host's own start-up ran char_info and skill_info already; start the record afresh.
	CScriptManager::GetInstance()->CallString("order = nil", "reset", false, nullptr);
	// In place of the real library the opener sets a global that the first script can test.
	CBattleManager::SetBattleLibraryOpener(
		[] { CScriptManager::GetInstance()->CallString("library = true", "library", false, nullptr); });
	battletest::BaApp app;
	CBattleManager battle(&app);
	EXPECT_EQ("library;element_info;char_info;skill_info;setcharinfo;statedef;cameraangle;seteffects;"
	          "stateaninamedic;setskillinfo;common_ai;damage;evade;critical;BattleMacro;",
	          Global("order"));
}
