#ifndef KV_TESTS_APP_LEVELENGINE_H
#define KV_TESTS_APP_LEVELENGINE_H

// What the level fixtures share: the game state's world, marker nodes made in code, resource
// entries, level objects by name, models compiled by kvmodel from a python fixture script, the
// engine (file system, null driver, resource manager, scene manager) that loads them, and the
// level load run up to the field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/GameState.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/data/CResourceDic.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

namespace leveltests
{

//! A marker node: a box, a position and a user-property text.
class CLvlMarkerNode : public pelune::scene::CEmptySceneNode
{
public:
	CLvlMarkerNode(const std::string& props, const pelune::core::vector3df& at,
		const pelune::core::vector3df& half = pelune::core::vector3df(10, 10, 10))
		: Props(props)
	{
		Box = pelune::core::aabbox3df(-half, half);
		setPosition(at);
		updateAbsolutePosition(false);
	}
	const char* getUserPropertyStr() const override { return Props.c_str(); }
	const void* getUserProperty() const override { return Props.c_str(); }

	std::string Props;
};

//! Names a model file (and no second file) in the resource dictionary.
inline void addResource(const char* name, const char* file)
{
	_CResourceElement element;
	element.name = name;
	element.firstFile = file;
	CResourceDic::GetInstance()->AddResource(element);
}

//! The level object of that name as T (null for none or another kind).
template <class T>
T* findObject(const char* name)
{
	return dynamic_cast<T*>(CBaseObjectIndex::GetInstance()->GetBaseObject(name));
}

//! Gives the game state a world map and a collision world.
inline void openWorld(GameState* state, Application* app)
{
	state->m_pWorldMapMgr = new CWorldMapManager(app);
	state->m_pPhysicsWorld = new CPhysicalWorld();
}

//! Clears the level and the party, and releases the world map and the collision world.
inline void closeWorld(GameState* state)
{
	state->ClearLevel(false);
	delete state->m_pWorldMapMgr;
	state->m_pWorldMapMgr = nullptr;
	delete state->m_pPhysicsWorld;
	state->m_pPhysicsWorld = nullptr;
	state->m_PartySystem.ReleaseAll();
}

//! Runs the game's level loading of the named level until its objects stand (step 10).
inline void runLevelLoading(GameState* state, const char* name)
{
	state->m_strLevelName = name;
	state->Set_Child_State(PROC_LEVEL_LOADING);
	state->Update();
	ASSERT_EQ(PROC_LEVEL_LOADING, state->m_chProcMode);
	state->Update_Level_Loading();
	state->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
	for (int frame = 0; frame < 10 && state->m_nProcStep < 10; ++frame)
		state->Update_Level_Loading();
	ASSERT_EQ(10, state->m_nProcStep);
}

//! Adds the model building and the engine to a fixture with a test folder (Dir) and an
//! application (App).
template <class Base>
class LevelEngineOn : public Base
{
protected:
	//! Runs tests/fixtures/<script> into data/<folder>/ and builds each named model there.
	void buildModels(const char* script, const char* folder, std::initializer_list<const char*> names)
	{
		const std::string out = this->Dir + "/data/" + folder + "/";
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/" + std::string(script) + " '" + out + "'").c_str()));
		for (const char* name : names)
			ASSERT_EQ(0, std::system((kvmodel + " build '" + out + name + ".xml' '" + out + name + ".bdae' > /dev/null").c_str()))
				<< name;
	}
	//! Starts the engine in the test folder and hands its driver and scene to the game.
	void openEngine()
	{
		pelune::init();
		pelune::collada::CAnimationServices::registerAsAnimationServices();
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(this->Dir.c_str()));
		Driver = pelune::video::createNullDriver(nullptr);
		Resources = new pelune::collada::CResFileManager(FileSystem, Driver);
		Scene = new pelune::scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		this->App->m_pDriver = Driver;
		this->App->m_pSceneMgr = Scene;
	}
	//! Takes the driver and scene back from the game and releases the engine's parts.
	void closeEngine()
	{
		this->App->m_pDriver = nullptr;
		this->App->m_pSceneMgr = nullptr;
		if (Scene)
			Scene->drop();
		Scene = nullptr;
		if (Resources)
			Resources->drop();
		Resources = nullptr;
		pelune::collada::CResFileManager::resetStatics();
		if (Driver)
			Driver->drop();
		Driver = nullptr;
		if (FileSystem)
			FileSystem->drop();
		FileSystem = nullptr;
	}

	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
};

} // namespace leveltests

#endif
