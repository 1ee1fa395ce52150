#ifndef KV_TESTS_APP_GAMEGLUEFIXTURE_H
#define KV_TESTS_APP_GAMEGLUEFIXTURE_H

// The game's script functions against the real game: the game state singleton with the walk
// level (tests/fixtures/app_level_walk.py, compiled by kvmodel) loaded and live, the party
// "zadozod" (leader) and "lysty", the item table and texts of the possessions fixture, the
// menus, and the real script host with the "KV" bodies and "TT" registered. Scripts run as
// plain chunks (run, text, number) or as coroutines stepped frame by frame (start, frames).

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/CBaseObjectIndex.h"
#include "app/GameGlue.h"
#include "app/GameState.h"
#include "app/LevelObjects.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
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
#include "scene/CEmptySceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/game/rpg/InventoryFixture.h"
#include "video/driver/CNullDriver.h"

namespace gluetest
{

//! A marker node made in code: a box, a position and a user-property text.
class CGlueMarkerNode : public pelune::scene::CEmptySceneNode
{
public:
	CGlueMarkerNode(const std::string& props, const pelune::core::vector3df& at)
		: Props(props)
	{
		Box = pelune::core::aabbox3df(pelune::core::vector3df(-10, -10, -10), pelune::core::vector3df(10, 10, 10));
		setPosition(at);
		updateAbsolutePosition(false);
	}
	const char* getUserPropertyStr() const override { return Props.c_str(); }
	const void* getUserProperty() const override { return Props.c_str(); }

	std::string Props;
};

class GameGlueFixture : public rpgtest::Possessions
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
		State->m_pWorldMapMgr = new CWorldMapManager(App.get());
		State->m_pPhysicsWorld = new CPhysicalWorld();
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
		State->ClearLevel(false);
		delete State->m_pWorldMapMgr;
		State->m_pWorldMapMgr = nullptr;
		delete State->m_pPhysicsWorld;
		State->m_pPhysicsWorld = nullptr;
		State->m_PartySystem.ReleaseAll();
		GameState::FreeInstance();
		App->m_pDriver = nullptr;
		App->m_pSceneMgr = nullptr;
		if (Scene)
			Scene->drop();
		if (Resources)
			Resources->drop();
		pelune::collada::CResFileManager::resetStatics();
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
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
		State->m_strLevelName = name;
		State->Set_Child_State(PROC_LEVEL_LOADING);
		State->Update();
		ASSERT_EQ(PROC_LEVEL_LOADING, State->m_chProcMode);
		State->Update_Level_Loading();
		State->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
		for (int frame = 0; frame < 10 && State->m_nProcStep < 10; ++frame)
			State->Update_Level_Loading();
		ASSERT_EQ(10, State->m_nProcStep);
		State->onFxMenuEvent(_FxMenuEvent{26, 0, 0});
		ASSERT_TRUE(State->m_bInGame);
	}

	//! Runs tests/fixtures/<script> into data/<folder>/ and builds each named model there.
	void buildModels(const char* script, const char* folder, std::initializer_list<const char*> names)
	{
		const std::string out = Dir + "/data/" + folder + "/";
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/" + std::string(script) + " '" + out + "'").c_str()));
		for (const char* name : names)
			ASSERT_EQ(0, std::system((kvmodel + " build '" + out + name + ".xml' '" + out + name + ".bdae' > /dev/null").c_str()))
				<< name;
	}
	void openEngine()
	{
		pelune::init();
		pelune::collada::CAnimationServices::registerAsAnimationServices();
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(Dir.c_str()));
		Driver = pelune::video::createNullDriver(nullptr);
		Resources = new pelune::collada::CResFileManager(FileSystem, Driver);
		Scene = new pelune::scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		App->m_pDriver = Driver;
		App->m_pSceneMgr = Scene;
	}
	static void resource(const char* name, const char* file = "data/3d/none.bdae")
	{
		_CResourceElement element;
		element.name = name;
		element.firstFile = file;
		CResourceDic::GetInstance()->AddResource(element);
	}

	//! Adds level objects made from marker nodes (user-property texts at positions).
	void addObjects(std::initializer_list<std::pair<std::string, pelune::core::vector3df>> markers)
	{
		std::vector<pelune::scene::ISceneNode*> nodes;
		for (const auto& marker : markers)
		{
			Nodes.push_back(new CGlueMarkerNode(marker.first, marker.second));
			nodes.push_back(Nodes.back());
		}
		State->AddLevelProperty(&nodes);
	}
	template <class T>
	static T* object(const char* name)
	{
		return dynamic_cast<T*>(CBaseObjectIndex::GetInstance()->GetBaseObject(name));
	}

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
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	std::vector<pelune::scene::ISceneNode*> Nodes;
};

} // namespace gluetest

#endif
