// A fixture drawing model scenes on Mesa: an OpenGL ES 2 driver with error checks, the
// model resources, a scene manager and the test's material factory.
#pragma once

#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CSceneManager.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"

namespace pelune
{
namespace test
{

template <class Factory>
class TModelSceneOnMesa : public ::testing::Test
{
protected:
	//! Right after the engine starts (registrations).
	virtual void afterInit() {}
	//! After the model resources are gone, while the driver stands.
	virtual void afterResources() {}
	//! Before the engine stops.
	virtual void beforeExit() {}

	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		afterInit();
		Log.reset(new LogCapture());
		Context.reset(new GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		video::CCommonGLDriver::setErrorChecks(true);
		Driver = video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		FileSystem = io::createFileSystem();
		Manager = new collada::CResFileManager(FileSystem, Driver);
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		Materials.reset(new Factory(Driver));
	}
	void TearDown() override
	{
		if (Scene)
			Scene->drop();
		Materials.reset();
		if (Manager)
			Manager->drop();
		collada::CResFileManager::resetStatics();
		afterResources();
		if (Driver)
		{
			Driver->setMaterial(nullptr, 0);
			Driver->drop();
		}
		if (FileSystem)
			FileSystem->drop();
		video::CCommonGLDriver::setErrorChecks(false);
		Context.reset();
		Log.reset();
		beforeExit();
		pelune::exit();
	}

	std::unique_ptr<LogCapture> Log;
	std::unique_ptr<GLContext> Context;
	std::unique_ptr<Factory> Materials;
	video::COpenGLES2Driver* Driver = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	collada::CResFileManager* Manager = nullptr;
	scene::CSceneManager* Scene = nullptr;
};

} // namespace test
} // namespace pelune
