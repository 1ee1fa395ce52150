#ifndef KV_TESTS_APP_GAMEGLUEFIXTURE_H
#define KV_TESTS_APP_GAMEGLUEFIXTURE_H

// The game's script functions against the real game: the game state singleton with the walk
// level (tests/fixtures/app_level_walk.py, compiled by kvmodel) loaded and live, the party
// "zadozod" (leader) and "lysty", the item table and texts of the possessions fixture, the
// menus, and the real script host with the "KV" bodies and "TT" registered. Scripts run as
// plain chunks (run, text, number) or as coroutines stepped frame by frame (start, frames).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/CBaseObjectIndex.h"
#include "app/glue/GameGlue.h"
#include "app/state/GameState.h"
#include "app/state/LevelObjects.h"
#include "core/Initialization.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "menus/MenuMgr.h"
#include "tests/app/LevelEngine.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace gluetest
{

class GameGlueFixture : public leveltests::LevelEngineOn<rpgtest::Possessions>
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		// The texts and the experience table are read as plain files, before the engine's
		// file system takes over.
		loadTexts();
		CResourceDic::GetInstance()->Reset();
		CQuestProc::GetInstance()->ClearAll();
		CNaviGroupManager::GetInstance()->ClearAll();
		CObjectEventListener::GetInstance()->CleanUp();
		std::string rows = "key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\t"
						   "matk:int\tmdef:int\n";
		for (unsigned index : {0u, 1u})
			for (unsigned level = 0; level <= 50; ++level)
				rows += std::to_string(index * 100 + level) + "\t" + std::to_string(100 * level) + "\t" +
					std::to_string(1000 + 10 * level) + "\t" + std::to_string(100 + level) + "\t50\t30\t20\t10\t5\t40\t25\n";
		table("CHAR_EXP.she", rows);
		Singleton<CAbilityLevelManager>::GetInstance()->Set("data/odsbinary/CHAR_EXP.she");
		useEngineFileSystem();
		for (const char* key : {"zadozod", "lysty"})
		{
			CCharacterInfo info;
			info.Key = key;
			info.Skills = {4, 5, 6};
			CCharacterManager::GetInstance()->m_mapCharInfo[key] = info;
		}

		GameState::FreeInstance();
		State = GameState::GetInstance();
		leveltests::openWorld(State, App.get());
		ASSERT_NO_FATAL_FAILURE(buildModels("app_level_walk.py", "lvl", {"app_level_walk", "app_level_chest"}));
		ASSERT_NO_FATAL_FAILURE(openEngine());
		resource("walkfield", "lvl/app_level_walk.bdae");
		resource("treasurebox", "lvl/app_level_chest.bdae");
		resource("wolf", "lvl/none.bdae");
		resource("zadozod", "lvl/none.bdae");
		resource("lysty", "lvl/none.bdae");
		Menus.init();

		GameGlue::Register();
		CScriptManager::GetInstance()->m_bHoldNew = false;
		testing::internal::CaptureStdout();
		const bool created = CScriptManager::GetInstance()->Create("./data/script");
		testing::internal::GetCapturedStdout();
		ASSERT_TRUE(created);

		Leader = new CPlayer("zadozod", 1);
		State->m_PartySystem.AddPartyMembers("zadozod", Leader);
		State->m_PartySystem.m_pLeader = Leader;
		State->m_pFieldCharacter = Leader;
		Second = new CPlayer("lysty", 1);
		State->m_PartySystem.AddPartyMembers("lysty", Second);
		ASSERT_NO_FATAL_FAILURE(loadLevel("walkfield"));
	}
	void TearDown() override
	{
		CScriptManager::GetInstance()->CleanUp();
		GameGlue::Unregister();
		CObjectEventListener::GetInstance()->CleanUp();
		leveltests::closeWorld(State);
		GameState::FreeInstance();
		closeEngine();
		for (pelune::scene::ISceneNode* node : Nodes)
			node->drop();
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
		CCharacterManager::GetInstance()->m_mapCharInfo.clear();
		CResourceDic::GetInstance()->Reset();
		CQuestProc::GetInstance()->ClearAll();
		CNaviGroupManager::GetInstance()->ClearAll();
		Possessions::TearDown();
		pelune::exit();
	}

	//! Loads a level of the resource dictionary through the game's level loading, to the field.
	void loadLevel(const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State, name));
		State->onFxMenuEvent(_FxMenuEvent{26, 0, 0});
		ASSERT_TRUE(State->m_bInGame);
	}

	static void resource(const char* name, const char* file = "data/3d/none.bdae")
	{
		leveltests::addResource(name, file);
	}

	//! Adds level objects made from marker nodes (user-property texts at positions).
	void addObjects(std::initializer_list<std::pair<std::string, pelune::core::vector3df>> markers)
	{
		std::vector<pelune::scene::ISceneNode*> nodes;
		for (const auto& marker : markers)
		{
			Nodes.push_back(new leveltests::CLvlMarkerNode(marker.first, marker.second));
			nodes.push_back(Nodes.back());
		}
		State->AddLevelProperty(&nodes);
	}
	template <class T>
	static T* object(const char* name) { return leveltests::findObject<T>(name); }

	static CScriptManager* host() { return CScriptManager::GetInstance(); }
	//! Runs the chunk directly on the main state; false on a script error.
	static bool run(const std::string& chunk)
	{
		lua_State* L = host()->GetState();
		if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
		{
			ADD_FAILURE() << "script error: " << lua_tostring(L, -1);
			lua_pop(L, 1);
			return false;
		}
		return true;
	}
	//! Runs the chunk and returns the error text it raised ("" when it ran through).
	static std::string error(const std::string& chunk)
	{
		lua_State* L = host()->GetState();
		std::string text;
		if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
		{
			text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
			lua_pop(L, 1);
		}
		return text;
	}
	//! The value of the expression as a string ("nil" for none).
	static std::string text(const std::string& expression)
	{
		if (!run("glue_shown = tostring(" + expression + ")"))
			return "(error)";
		lua_State* L = host()->GetState();
		lua_getglobal(L, "glue_shown");
		const std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(none)";
		lua_pop(L, 1);
		run("glue_shown = nil");
		return result;
	}
	static float number(const std::string& expression) { return std::stof(text(expression)); }
	//! Starts the chunk as a coroutine of the host; its handle.
	static unsigned start(const std::string& chunk)
	{
		return host()->CallString(chunk.c_str(), "glue_test", true, nullptr);
	}
	//! Starts tests/fixtures/<name> as a coroutine of the host; its handle (0 without the file).
	static unsigned startScript(const std::string& name)
	{
		const std::string chunk = read(KV_SOURCE_DIR "/tests/fixtures/" + name);
		EXPECT_FALSE(chunk.empty()) << name;
		return chunk.empty() ? 0 : start(chunk);
	}
	//! Steps the game state's script host the given number of frames.
	static void frames(int count, unsigned elapsed = 33)
	{
		for (int i = 0; i < count; ++i)
			host()->Update(elapsed);
	}

	GameState* State = nullptr;
	CPlayer* Leader = nullptr;
	CPlayer* Second = nullptr;
	MenuMgr Menus;
	std::vector<pelune::scene::ISceneNode*> Nodes;
};

} // namespace gluetest

#endif
