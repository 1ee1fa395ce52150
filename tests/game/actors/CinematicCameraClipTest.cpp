/*
 * Exercises CCinematicCamera against a real model rather than a mock. The suite generates a glTF
 * clip with a Python script and builds it into a .bdae once; the tests then load that file through
 * real file system, resource and scene objects over a null video driver. They pick a clip by name
 * with DoAnimation, step it with Update using fixed time steps, and compare the pose with
 * hand-computed positions. Clip-end events are observed through a recording battle sink and the
 * global event listener. Those registrations are process-wide, so they are set up and undone
 * around each test.
 */
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/STriggeredEvent.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/actors/CCinematicCamera.h"
#include "game/actors/IBattleEventsSink.h"
#include "game/data/CObjectEventListener.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using core::vector3df;

namespace
{

std::string cameraClipRunFolder() { return KV_BINARY_DIR "/run"; }

std::string cameraClipFolder() { return test::ownName("cinecam"); }

std::string cameraClipModel() { return cameraClipFolder() + "/camera_clip.bdae"; }

// Returns what std::system reports, so 0 means the shell command ran and succeeded; the suite
// setup asserts on that.
int cameraClipRun(const std::string& command) { return std::system(command.c_str()); }

// Compares per axis, so a failure names the axis that is off. The default tolerance suits
// positions in the hundreds; direction vectors of unit length are passed 1e-4 instead.
void expectClipNear(const vector3df& expected, const vector3df& actual, float tolerance = 1e-2f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

} // namespace

namespace cameracliptest
{

// Stands in for the battle: InBattle is switched by a test to open or close the gate, and the
// names of delivered events are kept in order of arrival.
class CCameraClipBattle : public IBattleEventsSink
{
public:
	bool IsInBattle() const override { return InBattle; }
	void EventsCallback(const collada::STriggeredEvent& event) override { Events.push_back(event.Name); }

	bool InBattle = true;
	std::vector<std::string> Events;
};

} // namespace cameracliptest

class CinematicCameraClip : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		const std::string out = cameraClipRunFolder() + "/data/" + cameraClipFolder() + "/";
		// Leak detection is off for the tool because a leak report would make it exit with a
		// nonzero status and fail the asserts below. The single quotes keep paths with spaces in
		// one piece.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		// The order matters: folder, glTF, XML, then .bdae, each step reading what the one before
		// it wrote. A failed assert leaves the function, so later steps don't run on missing
		// input.
		ASSERT_EQ(0, cameraClipRun("mkdir -p '" + out + "'"));
		ASSERT_EQ(0, cameraClipRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_camera_clip.py '" + out + "'"));
		ASSERT_EQ(0, cameraClipRun(kvmodel + " import '" + out + "camera_clip.gltf' '" + out + "camera_clip.xml' > /dev/null"));
		ASSERT_EQ(0, cameraClipRun(kvmodel + " build '" + out + "camera_clip.xml' '" + out + "camera_clip.bdae' > /dev/null"));
	}

	static void TearDownTestSuite()
	{
		cameraClipRun("rm -rf '" + cameraClipRunFolder() + "/data/" + cameraClipFolder() + "'");
	}

	void SetUp() override
	{
		pelune::init();
		collada::CAnimationServices::registerAsAnimationServices();
		// Points the global at a fixture member, so TearDown has to clear it before the fixture is
		// destroyed.
		collada::CAnimationStreamingManager::Instance = &Streaming;
		FileSystem = new io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(cameraClipRunFolder().c_str()));
		Driver = video::createNullDriver(nullptr);
		Resources = new collada::CResFileManager(FileSystem, Driver);
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		IBattleEventsSink::Register(&Battle);
	}

	void TearDown() override
	{
		IBattleEventsSink::Register(nullptr);
		CObjectEventListener::GetInstance()->CleanUp();
		// The camera is a fixture member and outlives TearDown, while its mesh node hangs under
		// the scene root. It lets go of the model here, before the scene, resources and driver are
		// dropped.
		Camera.GetCameraObject().ClearAll();
		Scene->drop();
		Resources->drop();
		collada::CResFileManager::resetStatics();
		collada::CAnimationStreamingManager::Instance = nullptr;
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
		// The working directory belongs to the whole process; without this, later tests would
		// start in the run folder.
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	bool load() { return Camera.LoadCameraAnim(cameraClipModel().c_str(), Scene, Driver, nullptr); }

	io::CFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
	scene::CSceneManager* Scene = nullptr;
	collada::CAnimationStreamingManager Streaming;
	cameracliptest::CCameraClipBattle Battle;
	CCinematicCamera Camera;
};

TEST_F(CinematicCameraClip, LoadsOnceUnderTheSceneRootAndAgainAfterClearAll)
{
	ASSERT_TRUE(load());
	scene::ISceneNode* first = Camera.GetCameraObject().GetMeshNode();
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(Scene->getRootSceneNode(), first->getParent());
	EXPECT_EQ(cameraClipModel(), Camera.GetCameraObject().GetFileName());
	// Loading the same path again succeeds without rebuilding: the node pointer stays the same.
	EXPECT_TRUE(load());
	EXPECT_EQ(first, Camera.GetCameraObject().GetMeshNode());

	Camera.GetCameraObject().ClearAll();
	EXPECT_EQ(nullptr, Camera.GetCameraObject().GetMeshNode());
	EXPECT_TRUE(Camera.GetCameraObject().GetFileName().empty());
	EXPECT_TRUE(load());
	EXPECT_NE(nullptr, Camera.GetCameraObject().GetMeshNode());
}

// A reload that fails must not leave "loaded" reporting the model that went away.
TEST_F(CinematicCameraClip, AFailedReloadIsNotReportedAsLoaded)
{
	ASSERT_TRUE(load());
	EXPECT_FALSE(Camera.LoadCameraAnim("missing_camera.bdae", Scene, Driver, nullptr));
	EXPECT_FALSE(Camera.GetCameraObject().IsLoaded());
	EXPECT_EQ(nullptr, Camera.GetCameraObject().GetMeshNode());
	// Starting a clip with no model loaded must be harmless and leave the camera idle.
	Camera.DoAnimation("fly", nullptr, 1.0f);
	Camera.Update(16);
	EXPECT_FALSE(Camera.IsAnimating());
}

TEST_F(CinematicCameraClip, TheClipDrivesThePoseFromTheReferencePoint)
{
	ASSERT_TRUE(load());
	Camera.GetCameraObject().m_vRefPos = vector3df(1000, 0, 0);
	Camera.m_vClipOffset = vector3df(0, 0, 7);
	Camera.DoAnimation("fly", nullptr, 1.0f);
	Camera.Update(500);
	ASSERT_TRUE(Camera.IsAnimating());
	// "fly" moves the eye 0.3 units along x per unit of time, so 500 gives 150. Adding the
	// reference position 1000 and the clip offset 7 on z gives (1150, 0, 7).
	expectClipNear(vector3df(1150, 0, 7), Camera.GetPos());
	expectClipNear(vector3df(0, 1, 0), Camera.GetFrontVec(), 1e-4f);
	expectClipNear(vector3df(0, 0, 1), Camera.GetUpVec(), 1e-4f);
	expectClipNear(vector3df(1, 0, 0), Camera.GetRightVec(), 1e-4f);

	// A reference node places the root from then on.
	scene::CEmptySceneNode reference;
	reference.setPosition(vector3df(0, 500, 0));
	Camera.DoAnimation("fly", &reference, 2.0f);
	// At speed 2, a step of 250 advances the clip by 500, hence 150 on x again. The node's
	// position replaces the earlier reference of (1000, 0, 0), while the clip offset still
	// applies.
	Camera.Update(250);
	expectClipNear(vector3df(150, 500, 7), Camera.GetPos());
	EXPECT_EQ(vector3df(0, 500, 0), Camera.GetCameraObject().m_vRefPos);
	// The node is a local that dies before TearDown runs, so the camera's raw pointer to it is
	// cleared first.
	Camera.GetCameraObject().m_pRefNode = nullptr;
}

TEST_F(CinematicCameraClip, TheReferenceRotationTurnsTheWholeClip)
{
	ASSERT_TRUE(load());
	const float half = std::sqrt(0.5f);
	Camera.GetCameraObject().m_qRefRot = core::quaternion(0, 0, half, half);
	Camera.DoAnimation("fly", nullptr, 1.0f);
	Camera.Update(500);
	// A quarter turn about z, whichever way the quaternion convention turns it: the eye
	// leaves the x axis and the front turns with it.
	EXPECT_NEAR(0.0f, Camera.GetPos().X, 1e-2f);
	EXPECT_NEAR(150.0f, std::fabs(Camera.GetPos().Y), 1e-2f);
	// Holds for either turning direction: an eye at y = 150 goes with a front of (-1, 0, 0), and
	// one at y = -150 with (1, 0, 0).
	EXPECT_NEAR(-Camera.GetPos().Y / 150.0f, Camera.GetFrontVec().X, 1e-4f);
	EXPECT_NEAR(0.0f, Camera.GetFrontVec().Y, 1e-4f);
	expectClipNear(vector3df(0, 0, 1), Camera.GetUpVec(), 1e-4f);
}

TEST_F(CinematicCameraClip, TheClipEndRaisesAnimEndThenTheNextUpdateStops)
{
	ASSERT_TRUE(load());
	CObjectEventListener* listener = CObjectEventListener::GetInstance();
	// The listener only keeps the waiting coroutine's pointer.
	static char waiter;
	// Only the address serves as an identity here. Static storage keeps it valid until CleanUp in
	// TearDown.
	listener->AddListener_OnAniCallback(reinterpret_cast<CLuaObj*>(&waiter), 0, "AnimEnd");
	Camera.GetCameraObject().m_bBattleEvents = true;
	Camera.DoAnimation("rise", nullptr, 1.0f);
	Camera.Update(200);
	expectClipNear(vector3df(0, 0, 40), Camera.GetPos());
	EXPECT_EQ(0u, listener->GetRaisedCount());

	const vector3df before = Camera.GetPos();
	// Moves the clip time from 200 to 600, past the end of "rise". This update raises the event
	// but leaves the pose at the last sampled position, and the camera still counts as animating.
	Camera.Update(400);
	EXPECT_EQ(1, Camera.GetCameraObject().GetEndCount());
	EXPECT_EQ(1u, listener->GetRaisedCount());
	EXPECT_EQ(std::vector<std::string>{"AnimEnd"}, Battle.Events);
	EXPECT_TRUE(Camera.IsAnimating());
	EXPECT_EQ(before, Camera.GetPos());

	Camera.Update(16);
	EXPECT_FALSE(Camera.IsAnimating());
	EXPECT_EQ(1, Camera.GetCameraObject().GetEndCount());
	// The target lies 1000 units from the eye along the front vector, so from (0, 0, 40) it is (0,
	// 1000, 40).
	expectClipNear(before + vector3df(0, 1000, 0), Camera.GetTarget());
}

TEST_F(CinematicCameraClip, BattleEventsNeedTheFlagAndTheBattleState)
{
	ASSERT_TRUE(load());
	// Each play leaves one condition unmet: first the flag is set outside battle, then the battle
	// is on with the flag cleared. Neither may reach the sink.
	Battle.InBattle = false;
	Camera.GetCameraObject().m_bBattleEvents = true;
	Camera.DoAnimation("rise", nullptr, 1.0f);
	Camera.Update(600);
	Battle.InBattle = true;
	Camera.GetCameraObject().m_bBattleEvents = false;
	Camera.DoAnimation("rise", nullptr, 1.0f);
	Camera.Update(600);
	// Two plays have ended, yet the count is 1, so it covers the latest play and not the camera's
	// lifetime.
	EXPECT_EQ(1, Camera.GetCameraObject().GetEndCount());
	EXPECT_TRUE(Battle.Events.empty());
}

TEST_F(CinematicCameraClip, AnUnknownClipKeepsThePlayingOne)
{
	ASSERT_TRUE(load());
	Camera.DoAnimation("fly", nullptr, 1.0f);
	Camera.Update(500);
	Camera.DoAnimation("no_such_clip", nullptr, 1.0f);
	Camera.Update(100);
	ASSERT_TRUE(Camera.IsAnimating());
	// The failed request neither restarts nor stops "fly": time runs on from 500 to 600, which
	// puts the eye at 0.3 * 600 = 180.
	EXPECT_EQ(600, Camera.GetCameraObject().GetAnimTime());
	expectClipNear(vector3df(180, 0, 0), Camera.GetPos());
}
