#ifndef KV_TESTS_SUPPORT_RUNFOLDERONMESA_H
#define KV_TESTS_SUPPORT_RUNFOLDERONMESA_H

// The stage of the tests that draw on the headless GLES2 context: the engine started with its
// log captured, the context, the run folder as the file system's working directory, a GLES2
// driver and the model-file cache; TearDown ends all of it in the reverse order.

#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/IEffectSource.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace test
{

//! The folder whose "app/native/data/" is the build's asset folder with the built-in effects;
//! files the engine reads by name without that prefix come from its "data/".
inline const std::string& runFolder()
{
	static const std::string folder = KV_BINARY_DIR "/run";
	return folder;
}

class RunFolderOnMesa : public ::testing::Test
{
public:
	//! What the stage sets up beyond the driver and the cache.
	enum Extra : unsigned
	{
		//! As the Flash layer draws: textures are not committed at creation, and effects open
		//! through the model files' effect source.
		FlashEffects = 1,
		//! The driver's textures load through the stage's file system, as a device's do.
		TextureFiles = 2,
	};

protected:
	explicit RunFolderOnMesa(unsigned extras = 0) : Extras(extras) {}

	void SetUp() override
	{
		pelune::init();
		Log.reset(new LogCapture());
		Context.reset(new GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(runFolder().c_str()));
		Driver = video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		if (Extras & FlashEffects)
			Driver->setOption(video::EVDO_FORCE_COMMIT_TEXTURE, false);
		if (Extras & TextureFiles)
			Driver->getTextureManager()->setFileSystem(FileSystem);
		Resources = new collada::CResFileManager(FileSystem, Driver);
		if (Extras & FlashEffects)
			collada::CEffectSource::registerAsEffectSourceOpener();
	}
	void TearDown() override
	{
		releaseScene();
		endStage();
	}
	//! Lets go of what the test built, before the driver goes.
	virtual void releaseScene() {}
	//! True when SetUp made the whole stage: a derived SetUp goes on only then.
	bool staged() const { return Resources != nullptr; }
	//! Ends the stage, from the cache back to the engine.
	void endStage()
	{
		if (Extras & FlashEffects)
			video::setEffectSourceOpener(nullptr);
		if (Driver)
		{
			Driver->setMaterial(nullptr, 0);
			if (Extras & TextureFiles)
				Driver->getTextureManager()->setFileSystem(nullptr);
		}
		if (Resources)
		{
			Resources->drop();
			collada::CResFileManager::resetStatics();
		}
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		Resources = nullptr;
		Driver = nullptr;
		FileSystem = nullptr;
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	std::unique_ptr<LogCapture> Log;
	std::unique_ptr<GLContext> Context;
	io::CFileSystem* FileSystem = nullptr;
	video::COpenGLES2Driver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;

private:
	unsigned Extras;
};

} // namespace test
} // namespace pelune

#endif
