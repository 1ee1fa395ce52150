#ifndef KV_TESTS_APP_LEVELMODELFIXTURE_H
#define KV_TESTS_APP_LEVELMODELFIXTURE_H

// A level-state fixture with models compiled by kvmodel from a python fixture script, and the
// engine (file system, null driver, resource manager, scene manager) that loads them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "scene/CSceneManager.h"
#include "tests/app/LevelObjectFixture.h"
#include "video/driver/CNullDriver.h"

namespace leveltests
{

class LevelModelFixture : public LevelStateFixture
{
protected:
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
	//! Starts the engine in the test folder and hands its driver and scene to the game.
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
	void TearDown() override
	{
		// The members' models hang in the scene: release them before the scene goes.
		State->ClearLevel(false);
		State->m_PartySystem.ReleaseAll();
		State->m_pFieldCharacter = nullptr;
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
		LevelStateFixture::TearDown();
		pelune::exit();
	}

	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
};

} // namespace leveltests

#endif
