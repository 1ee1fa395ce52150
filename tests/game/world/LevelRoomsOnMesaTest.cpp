// The three-room fixture level (r3 | r1 | r2 along x, floors and ceilings in red, green and
// blue) built by the world manager and drawn on the headless GLES2 context: with the camera in
// r1, only the rooms seen through portals reach the driver; the frames are kept as PNGs.
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/world/CPotalRoom.h"
#include "game/world/CWorldMapManager.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/texture/CImage.h"

using namespace pelune;
using core::vector3df;

namespace
{

class LevelRoomsOnMesa : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { ASSERT_TRUE(leveltest::buildFixtures()); }
	static void TearDownTestSuite() { leveltest::removeFixtures(); }
	void SetUp() override
	{
		pelune::init();
		collada::CAnimationServices::registerAsAnimationServices();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(leveltest::runFolder().c_str()));
		Driver = video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Resources = new collada::CResFileManager(FileSystem, Driver);
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		App.reset(new leveltest::CTestApp());
		App->Driver = Driver;
		App->Scene = Scene;
		IAppBase::Set(App.get());
		World.reset(new CWorldMapManager(App.get()));
		World->SetWorldMap(leveltest::model("level_rooms").c_str(), nullptr);
		Camera = new scene::CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(1, 0, 0), false);
		Camera->setUpVector(vector3df(0, 0, 1));
		Camera->setFarValue(20000.0f);
		Scene->getRootSceneNode()->addChild(Camera);
		Scene->setActiveCamera(Camera);
		Camera->drop();
	}
	void TearDown() override
	{
		World.reset();
		IAppBase::Set(nullptr);
		App.reset();
		if (Scene)
			Scene->drop();
		if (Driver)
			Driver->setMaterial(nullptr, 0);
		if (Resources)
		{
			Resources->drop();
			collada::CResFileManager::resetStatics();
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

	//! Places both cameras, runs the world's frame and draws it; the draw calls it took.
	int drawFrom(const vector3df& eye, const vector3df& front, const char* png, bool pass = true)
	{
		App->Camera.Pos = eye;
		App->Camera.Front = front;
		Camera->setPosition(eye);
		Camera->setTarget(eye + front * 100.0f);
		if (pass)
			World->UpdateWorld(16);
		Driver->beginScene();
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
		Driver->setDepthMask(true);
		Driver->clearBuffers(7);
		test::GLCallCounter calls;
		Scene->update(16.0f, false);
		Scene->drawAll();
		const int draws = calls.count("DrawElements") + calls.count("DrawArrays");
		Driver->endScene();
		Frame = Driver->createScreenShot();
		EXPECT_TRUE(Frame && test::keepFrame(Frame, png)) << png;
		return draws;
	}
	//! Whether any pixel of the last frame (every fourth one looked at) has the colour.
	bool frameHas(u8 r, u8 g, u8 b) const
	{
		const core::dimension2d<s32> size = Frame->getDimension();
		for (s32 y = 0; y < size.Height; y += 4)
			for (s32 x = 0; x < size.Width; x += 4)
			{
				const u8* p = test::framePixel(*Frame, x, y);
				if (p[0] == r && p[1] == g && p[2] == b)
					return true;
			}
		return false;
	}
	bool shown(const char* room) const { return World->GetRooms().at(room)->m_pNode->isVisible(); }

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	io::CFileSystem* FileSystem = nullptr;
	video::COpenGLES2Driver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
	scene::CSceneManager* Scene = nullptr;
	scene::CCameraSceneNode* Camera = nullptr;
	std::unique_ptr<leveltest::CTestApp> App;
	std::unique_ptr<CWorldMapManager> World;
	boost::intrusive_ptr<video::CImage> Frame;
};

} // namespace

TEST_F(LevelRoomsOnMesa, OnlyRoomsSeenThroughPortalsFromRoomOneAreDrawn)
{
	ASSERT_EQ(World->GetRooms().size(), 3u);
	// Every room, before any pass, from a point that sees all three floors.
	const int all = drawFrom(vector3df(-3000, 500, 2000), vector3df(0.8f, 0, -0.6f), "level_rooms_all.png", false);
	EXPECT_EQ(all, 3);
	EXPECT_TRUE(frameHas(255, 0, 0) && frameHas(0, 255, 0) && frameHas(0, 0, 255));
	// In r1 facing r2: r3 lies behind the camera's portal.
	EXPECT_EQ(drawFrom(vector3df(500, 500, 200), vector3df(1, 0, 0), "level_rooms_r1_east.png"), 2);
	EXPECT_TRUE(shown("r1"));
	EXPECT_TRUE(shown("r2"));
	EXPECT_FALSE(shown("r3"));
	// r1 green about the camera, r2 blue through the portal.
	EXPECT_TRUE(frameHas(0, 255, 0));
	EXPECT_TRUE(frameHas(0, 0, 255));
	// Turned round: r3 instead of r2.
	EXPECT_EQ(drawFrom(vector3df(500, 500, 200), vector3df(-1, 0, 0), "level_rooms_r1_west.png"), 2);
	EXPECT_FALSE(shown("r2"));
	EXPECT_TRUE(shown("r3"));
	EXPECT_TRUE(frameHas(255, 0, 0));
	EXPECT_FALSE(frameHas(0, 0, 255));
	// Facing a wall: r1 alone.
	EXPECT_EQ(drawFrom(vector3df(500, 900, 200), vector3df(0, 1, 0), "level_rooms_r1_north.png"), 1);
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}
