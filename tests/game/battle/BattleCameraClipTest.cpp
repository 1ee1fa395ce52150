// Battle camera clips: the switch to the battle's cinematic camera and back to the saved pose.
// The clip model is made by gltf_camera_clip.py through kvmodel (clips "fly" and "rise").
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BattleCommandFakes.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/STriggeredEvent.h"
#include "collada/resource/CResFileManager.h"
#include "core/io/CFileSystem.h"
#include "game/data/CObjectEventListener.h"
#include "scene/ISceneNode.h"
#include "tests/support/OwnFiles.h"

using pelune::core::vector3df;

namespace
{

namespace battlecliptest
{

std::string runFolder() { return KV_BINARY_DIR "/run"; }
// Worked out anew on each call, so the suite's set-up, its tear-down and model() agree only while
// ownName gives the same name throughout a run.
std::string folder() { return pelune::test::ownName("bbclip"); }
// Leaves out the "data/" part under which the suite writes the model; SetUp makes the run folder
// the working directory before anything loads this relative path.
std::string model() { return folder() + "/camera_clip.bdae"; }
int run(const std::string& command) { return std::system(command.c_str()); }

} // namespace battlecliptest

// Draws nothing and keeps a default box. It gives the fighter a mesh node without a model file, so
// a test can check which node the camera targets.
class CBbClipBoxNode : public pelune::scene::ISceneNode
{
public:
	void render(void*) override {}
	const pelune::core::aabbox3df& getBoundingBox() const override { return Box; }

private:
	pelune::core::aabbox3df Box;
};

class BattleCameraClip : public bbtest::BbBattleFixture
{
protected:
	// Runs once before the tests: the script writes the glTF file, import turns it into XML, and
	// build turns that into the .bdae. Each step reads the previous one's output, and a failed
	// ASSERT_EQ leaves the function at once.
	static void SetUpTestSuite()
	{
		const std::string out = battlecliptest::runFolder() + "/data/" + battlecliptest::folder() + "/";
		// Leak detection is off for the tool, so leaks found at its exit cannot turn a good
		// conversion into a failing status under AddressSanitizer.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, battlecliptest::run("mkdir -p '" + out + "'"));
		ASSERT_EQ(0, battlecliptest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_camera_clip.py '" + out + "'"));
		ASSERT_EQ(0, battlecliptest::run(kvmodel + " import '" + out + "camera_clip.gltf' '" + out + "camera_clip.xml' > /dev/null"));
		ASSERT_EQ(0, battlecliptest::run(kvmodel + " build '" + out + "camera_clip.xml' '" + out + "camera_clip.bdae' > /dev/null"));
	}
	static void TearDownTestSuite() { battlecliptest::run("rm -rf '" + battlecliptest::runFolder() + "/data/" + battlecliptest::folder() + "'"); }

	void SetUp() override
	{
		bbtest::BbBattleFixture::SetUp();
		pelune::collada::CAnimationServices::registerAsAnimationServices();
		// Points a global at a member of this test's fixture, so TearDown has to clear it before
		// the fixture is destroyed.
		pelune::collada::CAnimationStreamingManager::Instance = &Streaming;
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(battlecliptest::runFolder().c_str()));
		Resources = new pelune::collada::CResFileManager(FileSystem, Driver);
		// The first party fighter lands in slot 0, the index the tests pass to
		// PlayCinematicCamera.
		Fighter = addFighter(TEAM_PLAYER, vector3df(100, 200, 0));
		Fighter->SetMeshAndAnimator(new CBbClipBoxNode(), nullptr);
		// As the battle start leaves it: the battle camera is the one to come back to.
		Manager->m_pOriginalCamera = &Game.BattleCamera;
		Game.BattleCamera.SetPos(vector3df(10, -600, 250));
		Game.BattleCamera.SetDir(vector3df(0.1f, 1, -0.3f));
	}
	void TearDown() override
	{
		// The clip is cleared while the resource manager still exists. The resources then go
		// before the file system they were built on, and the base, which drops the driver, comes
		// last.
		Manager->m_CinematicCamera.GetCameraObject().ClearAll();
		CObjectEventListener::GetInstance()->CleanUp();
		Resources->drop();
		pelune::collada::CResFileManager::resetStatics();
		pelune::collada::CAnimationStreamingManager::Instance = nullptr;
		FileSystem->drop();
		// Puts the process back into the build folder, so later tests do not depend on where this
		// one worked.
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
		bbtest::BbBattleFixture::TearDown();
	}
	bool load()
	{
		return Manager->m_CinematicCamera.LoadCameraAnim(battlecliptest::model().c_str(), Scene, Driver, nullptr);
	}

	pelune::collada::CAnimationStreamingManager Streaming;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	CCharacterLogic* Fighter = nullptr;
};

} // namespace

TEST_F(BattleCameraClip, WithoutTheBattleCameraHavingLeftReturningDoesNothing)
{
	// SetUp has already stored the original camera, so having one to return to is not enough: a
	// switch away must have come first.
	Manager->SetToOriginalCamera();
	EXPECT_EQ(0, UI.count("ReplayCameraFade"));
	EXPECT_EQ(0, Game.Switches);
	EXPECT_EQ(&Game.BattleCamera, Game.Current);
}

TEST_F(BattleCameraClip, AClipNameTheModelLacksLeavesTheCameraAlone)
{
	ASSERT_TRUE(load());
	Manager->PlayCinematicCamera(TEAM_PLAYER, 0, "no_such_clip", true);
	EXPECT_EQ(&Game.BattleCamera, Game.Current);
	EXPECT_EQ(0, UI.count("ReplayCameraFade"));
}

TEST_F(BattleCameraClip, ASecondClipIsIgnoredAndTheEndRestoresTheExactPose)
{
	ASSERT_TRUE(load());
	const vector3df position = Game.BattleCamera.GetPos();
	const vector3df front = Game.BattleCamera.GetFrontVec();

	Manager->PlayCinematicCamera(TEAM_PLAYER, 0, "fly", true);
	EXPECT_EQ(&Manager->m_CinematicCamera, Game.Current);
	EXPECT_EQ(1, Game.Switches);
	EXPECT_EQ(1, UI.count("ReplayCameraFade"));
	EXPECT_EQ(Fighter->GetMeshNode(), Manager->GetCurCinematicCamTarget());
	EXPECT_STREQ("fly", Manager->m_CinematicCamera.GetCameraObject().GetPlayAniName());

	// Asked for while "fly" still runs: the switch count stays at 1 and the playing name does not
	// change.
	Manager->PlayCinematicCamera(TEAM_PLAYER, 0, "rise", true);
	EXPECT_EQ(1, Game.Switches);
	EXPECT_STREQ("fly", Manager->m_CinematicCamera.GetCameraObject().GetPlayAniName());

	// Meanwhile the battle camera drifts; the clip's end puts it back where it was.
	Game.BattleCamera.SetPos(vector3df(-400, 3, 9));
	Game.BattleCamera.SetDir(vector3df(1, 0, 0));
	// The end event is delivered by hand, without running the animation's time; the second fade
	// counted below belongs to the way back.
	const pelune::collada::STriggeredEvent end = {0, "AnimEnd"};
	Manager->EventsCallback(end);
	EXPECT_EQ(&Game.BattleCamera, Game.Current);
	EXPECT_EQ(2, UI.count("ReplayCameraFade"));
	EXPECT_EQ(nullptr, Manager->GetCurCinematicCamTarget());
	EXPECT_EQ(position, Game.BattleCamera.GetPos());
	EXPECT_EQ(front, Game.BattleCamera.GetFrontVec());
}

TEST_F(BattleCameraClip, WhileTheBattleViewIsHeldForAimingAClipNeitherFadesNorTakesOver)
{
	ASSERT_TRUE(load());
	Game.BattleCamera.Hold(250.0f);
	Manager->PlayCinematicCamera(TEAM_PLAYER, 0, "fly", true);
	// Tries the direct switch as well, so the hold is checked on both ways to the cinematic
	// camera.
	Manager->SetToCinematicCamera(false);
	EXPECT_EQ(&Game.BattleCamera, Game.Current);
	EXPECT_EQ(0, Game.Switches);
	EXPECT_EQ(0, UI.count("ReplayCameraFade")) << "the screen's fade would cut the view the person aims over";

	// Let go, the clip plays.
	Game.BattleCamera.ReleaseHold();
	Manager->PlayCinematicCamera(TEAM_PLAYER, 0, "fly", true);
	EXPECT_EQ(&Manager->m_CinematicCamera, Game.Current);
	EXPECT_EQ(1, UI.count("ReplayCameraFade"));
}
