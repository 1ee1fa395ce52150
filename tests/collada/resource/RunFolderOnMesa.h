#ifndef KV_TESTS_COLLADA_RESOURCE_RUNFOLDERONMESA_H
#define KV_TESTS_COLLADA_RESOURCE_RUNFOLDERONMESA_H

// Tests that build models of the asset folder on the headless GLES2 context: the run folder
// as the working directory, a GLES2 driver and the model-file cache.

#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"

namespace modeltest
{

//! The folder whose "app/native/data/" is the game's asset folder with the built-in effects;
//! files the engine reads by name without that prefix come from its "data/".
inline const std::string& runFolder()
{
	static const std::string folder = KV_BINARY_DIR "/run";
	return folder;
}

class RunFolderOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Log.reset(new pelune::test::LogCapture());
		Context.reset(new pelune::test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(runFolder().c_str()));
		Driver = pelune::video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Resources = new pelune::collada::CResFileManager(FileSystem, Driver);
	}
	void TearDown() override
	{
		releaseScene();
		if (Driver)
			Driver->setMaterial(nullptr, 0);
		if (Resources)
		{
			Resources->drop();
			pelune::collada::CResFileManager::resetStatics();
		}
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}
	//! Lets go of what the test built, before the driver goes.
	virtual void releaseScene() {}

	std::unique_ptr<pelune::test::LogCapture> Log;
	std::unique_ptr<pelune::test::GLContext> Context;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::COpenGLES2Driver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
};

} // namespace modeltest

#endif
