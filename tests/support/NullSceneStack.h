// The engine on a null driver for the game's fixtures: started with the animation services,
// a file system at a run folder, the model resources and a scene manager; and its shut-down.
#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

namespace pelune
{
namespace test
{

//! Starts the engine and makes the pieces; streaming, when given, serves the animations. A
//! folder the file system cannot enter fails the test, and then no driver is made.
inline void openNullScene(const std::string& folder, collada::CAnimationStreamingManager* streaming,
	io::CFileSystem*& fileSystem, video::IVideoDriver*& driver, collada::CResFileManager*& resources,
	scene::CSceneManager*& sceneManager)
{
	pelune::init();
	collada::CAnimationServices::registerAsAnimationServices();
	if (streaming)
		collada::CAnimationStreamingManager::Instance = streaming;
	fileSystem = new io::CFileSystem();
	ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo(folder.c_str()));
	driver = video::createNullDriver(nullptr);
	resources = new collada::CResFileManager(fileSystem, driver);
	sceneManager = new scene::CSceneManager(driver, fileSystem, nullptr, nullptr, nullptr);
}

//! Drops what openNullScene made, stops the engine and returns to the build folder.
inline void closeNullScene(io::CFileSystem*& fileSystem, video::IVideoDriver*& driver,
	collada::CResFileManager*& resources, scene::CSceneManager*& sceneManager)
{
	if (sceneManager)
		sceneManager->drop();
	if (resources)
		resources->drop();
	collada::CResFileManager::resetStatics();
	collada::CAnimationStreamingManager::Instance = nullptr;
	if (driver)
		driver->drop();
	if (fileSystem)
		fileSystem->drop();
	sceneManager = nullptr;
	resources = nullptr;
	driver = nullptr;
	fileSystem = nullptr;
	pelune::exit();
	EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
}

} // namespace test
} // namespace pelune
