// The camera family's script functions against the walk level: the cinematic camera, the
// current camera, fog, the ambient colour and the screen fade.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "game/world/CMapObject.h"
#include "menus/UI_Transition.h"
#include "tests/app/GameGlueFixture.h"

using pelune::core::vector3df;

namespace
{

// Reads a whole script from the fixtures in the source tree. A file that does not open gives an
// empty text and no error here.
std::string camReadScript(const char* name)
{
	std::ifstream in(std::string(KV_SOURCE_DIR "/tests/fixtures/") + name);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// The tests drive the cameras through script calls and then read the fields of the game state. A
// script call mostly sets a goal; the cinematic camera moves towards it in Update, so tests of its
// movement call that themselves, with no frame of the game in between.
class GlueCamera : public gluetest::GameGlueFixture
{
protected:
	CCinematicCamera& cine() { return State->m_CinematicCamera; }
	static std::string camIndex(const IGameBase* object) { return std::to_string(object->GetObjectIndex()); }
	static void camExpectNear(const vector3df& want, const vector3df& got, float tolerance = 0.01f)
	{
		EXPECT_NEAR(want.X, got.X, tolerance);
		EXPECT_NEAR(want.Y, got.Y, tolerance);
		EXPECT_NEAR(want.Z, got.Z, tolerance);
	}
	//! Puts the cinematic camera's eye at the point at once.
	void camPlaceEye(const vector3df& at)
	{
		// The speed is so high that a single update covers the whole way to the goal. An ASSERT in
		// here ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
		// well.
		ASSERT_TRUE(run("KV.SetCameraSpeed(1000000, 1) KV.SetCameraPos(" + std::to_string(at.X) + ", " +
			std::to_string(at.Y) + ", " + std::to_string(at.Z) + ")"));
		cine().Update(20);
		ASSERT_EQ(at, cine().GetPos());
	}
};

TEST_F(GlueCamera, FamilyScriptLeavesTheCameraAndRenderSettings)
{
	ASSERT_NE(0u, start(camReadScript("glue_camera.lua")));
	frames(10);
	EXPECT_EQ("true", text("glue_camera_done")) << "WaitAniEvent(0) without a camera animation must not wait";

	EXPECT_FLOAT_EQ(25.0f, cine().m_fPosSpeed);
	EXPECT_FLOAT_EQ(0.5f, cine().m_fLookEasing);
	EXPECT_EQ(vector3df(0, -400, 150), cine().m_vFollowOffset);
	EXPECT_EQ(vector3df(0, 0, 80), cine().m_vFollowTargetOffset);
	EXPECT_EQ(vector3df(100, 200, 300), cine().GetWantedPos());
	EXPECT_EQ(vector3df(400, 500, 600), cine().GetTarget());
	EXPECT_TRUE(cine().IsTurning());
	EXPECT_EQ(Leader->GetObjectIndex(), cine().m_uFollowObject);
	EXPECT_FALSE(cine().IsAnimating());
	EXPECT_EQ(vector3df(1, 2, 3), cine().GetCameraObject().m_vRefPos);

	EXPECT_EQ(pelune::video::SColor(255, 20, 40, 60), State->m_LevelClearColor);
	EXPECT_FLOAT_EQ(100.0f, State->m_fFogStart);
	EXPECT_FLOAT_EQ(900.0f, State->m_fFogEnd);
	EXPECT_EQ(10, State->m_BGAmbientColor[0]);
	EXPECT_EQ(20, State->m_BGAmbientColor[1]);
	EXPECT_EQ(30, State->m_BGAmbientColor[2]);
	EXPECT_EQ(255, State->m_BGAmbientColor[3]);
	EXPECT_FLOAT_EQ(800.0f, State->m_fCamDefaultDist);
	EXPECT_FLOAT_EQ(30.0f, State->m_vCamDefaultOffset[0]);
	EXPECT_FLOAT_EQ(120.0f, State->m_vCamDefaultOffset[1]);
	EXPECT_FLOAT_EQ(20000.0f, State->m_fCameraFar);
}

TEST_F(GlueCamera, DirectionPutsTheTargetFarAlongTheLineOfSightFromTheEye)
{
	ASSERT_NO_FATAL_FAILURE(camPlaceEye(vector3df(10, 20, 30)));
	// The new position is only a goal, since no update follows, and the eye is still at (10, 20,
	// 30). The target lies 100000 units from there: 20 + 0.6 * 100000 = 60020 and 30 + 0.8 *
	// 100000 = 80030. Measured from the goal it would be thousands of units off.
	ASSERT_TRUE(run("KV.SetCameraPos(5000, 5000, 5000) KV.SetCameraDir(0, 0.6, 0.8)"));
	camExpectNear(vector3df(10, 60020, 80030), cine().GetTarget(), 1.0f);
}

TEST_F(GlueCamera, FollowZeroStopsFollowingAndKeepsTheLastGoal)
{
	ASSERT_TRUE(run("KV.SetCameraSpeed(1000000, 1) KV.SetCameraFollowOffset(0, -400, 150) "
					"KV.SetCameraFollowTargetOffset(0, 0, 80) KV.SetCameraFollow(" + camIndex(Leader) + ")"));
	// Both points are the leader's position plus an offset: the target is (100, 200, 0) + (0, 0,
	// 80), the wanted eye (100, 200, 0) + (0, -400, 150) = (100, -200, 230).
	Leader->m_vPosition = vector3df(100, 200, 0);
	cine().Update(20);
	EXPECT_EQ(vector3df(100, 200, 80), cine().GetTarget());
	EXPECT_EQ(vector3df(100, -200, 230), cine().GetWantedPos());

	ASSERT_TRUE(run("KV.SetCameraFollow(0)"));
	// Were the leader still followed, the wanted eye would now go to (900, 500, 150).
	Leader->m_vPosition = vector3df(900, 900, 0);
	cine().Update(20);
	EXPECT_EQ(vector3df(100, -200, 230), cine().GetWantedPos());
	EXPECT_EQ(vector3df(100, -200, 230), cine().GetPos());
}

TEST_F(GlueCamera, FollowTakesFieldCharactersOnly)
{
	CCharacter* wolf = object<CCharacter>("wolf1");
	CMapObject* chest = object<CMapObject>("chest1");
	ASSERT_TRUE(wolf && chest);
	wolf->m_vPosition = vector3df(-300, 40, 5);
	const struct
	{
		const IGameBase* followed;
		bool taken;
		vector3df at;
	} cases[] = {{Leader, true, vector3df(0, 0, 0)}, {wolf, true, vector3df(-300, 40, 5)}, {chest, false, vector3df()}};
	for (const auto& c : cases)
	{
		// The target is set to (1, 2, 3) before each follow. For the chest it must stay there,
		// which also shows that the wolf of the case before is no longer followed.
		ASSERT_TRUE(run("KV.SetCameraFollowTargetOffset(0, 0, 10) KV.SetCameraTarget(1, 2, 3) KV.SetCameraFollow(" +
			camIndex(c.followed) + ")"));
		// The leader is moved after the follow call, so the target has to come from where he
		// stands at the update.
		if (c.followed == Leader)
			Leader->m_vPosition = c.at;
		cine().Update(20);
		EXPECT_EQ(c.taken ? c.at + vector3df(0, 0, 10) : vector3df(1, 2, 3), cine().GetTarget()) << camIndex(c.followed);
	}
}

TEST_F(GlueCamera, RotateTurnsTheTargetAboutTheEyeOnlyWithADuration)
{
	const struct
	{
		const char* arguments;
		bool turning;
	} cases[] = {{"90, 0", false}, {"90, -5", false}, {"90, 1000", true}, {"-45, 1", true}};
	for (const auto& c : cases)
	{
		// A turn of no duration ends the one left by the case before, so IsTurning answers for
		// this call alone.
		cine().DoRotation(0.0f, 0);
		ASSERT_TRUE(run(std::string("KV.DoCameraRotate(") + c.arguments + ")"));
		EXPECT_EQ(c.turning, cine().IsTurning()) << c.arguments;
	}

	ASSERT_NO_FATAL_FAILURE(camPlaceEye(vector3df(0, 0, 0)));
	ASSERT_TRUE(run("KV.SetCameraTarget(100, 0, 0) KV.DoCameraRotate(90, 1000)"));
	// Sixty updates of 20 make 1200, enough to run past the duration of 1000 and let the turn
	// finish.
	for (int step = 0; step < 60; ++step)
		cine().Update(20);
	EXPECT_FALSE(cine().IsTurning());
	const vector3df turned = cine().GetTarget();
	EXPECT_NEAR(0.0f, turned.X, 0.01f);
	// The absolute value accepts a turn to either side; only the quarter turn and the kept
	// distance of 100 are checked.
	EXPECT_NEAR(100.0f, std::fabs(turned.Y), 0.01f) << "a quarter turn, not " << turned.Y;
	EXPECT_NEAR(0.0f, turned.Z, 0.01f);
}

TEST_F(GlueCamera, AnimationOnANonCharacterOnlyMovesTheAnchorToTheTarget)
{
	CMapObject* chest = object<CMapObject>("chest1");
	ASSERT_NE(nullptr, chest);
	// Besides the chest, which exists but is no character, index 0 and an index far out of range
	// have to take the same path.
	for (const std::string& index : {camIndex(chest), std::string("0"), std::string("99999")})
	{
		cine().StopAnimation();
		// The anchor is put back to zero on each pass, so that finding it at the target proves
		// that this call moved it.
		cine().GetCameraObject().m_vRefPos = vector3df(0, 0, 0);
		ASSERT_TRUE(run("KV.SetCameraTarget(7, 8, 9) KV.DoCameraAni('cam_a', " + index + ", 55)"));
		EXPECT_FALSE(cine().IsAnimating()) << index;
		EXPECT_EQ(vector3df(7, 8, 9), cine().GetCameraObject().m_vRefPos) << index;
		// The last argument reaches the clip offset even though no animation starts.
		EXPECT_FLOAT_EQ(55.0f, cine().m_vClipOffset.Z) << index;
	}

	cine().GetCameraObject().m_vRefPos = vector3df(0, 0, 0);
	ASSERT_TRUE(run("KV.DoCameraAni('cam_a', " + camIndex(Leader) + ", 120)"));
	EXPECT_TRUE(cine().IsAnimating());
	// For a character the anchor is tied to the mesh node instead of being left at a fixed point.
	EXPECT_EQ(Leader->GetMeshNode(), cine().GetCameraObject().m_pRefNode);
	EXPECT_FLOAT_EQ(120.0f, cine().m_vClipOffset.Z);
	ASSERT_TRUE(run("KV.StopCameraAni()"));
	EXPECT_FALSE(cine().IsAnimating());
}

TEST_F(GlueCamera, WorldAnimationPlacesTheAnchorTurnedAboutZ)
{
	// The first call leaves 55 in the clip offset, so the zero offset found afterwards shows that
	// the world animation clears it.
	ASSERT_TRUE(run("KV.DoCameraAni('cam_a', 0, 55) KV.DoCameraAniWorld('cam_w', 1, 2, 3, 90)"));
	EXPECT_TRUE(cine().IsAnimating());
	EXPECT_EQ(vector3df(0, 0, 0), cine().m_vClipOffset);
	const CCinematicCameraObject& anchor = cine().GetCameraObject();
	EXPECT_EQ(nullptr, anchor.m_pRefNode);
	EXPECT_EQ(vector3df(1, 2, 3), anchor.m_vRefPos);
	EXPECT_NEAR(0.0f, anchor.m_qRefRot.X, 1e-6f);
	EXPECT_NEAR(0.0f, anchor.m_qRefRot.Y, 1e-6f);
	// A turn of 90 degrees about Z is a quaternion with the sine and cosine of 45 degrees in Z and
	// W, both about 0.7071, and nothing in X and Y.
	EXPECT_NEAR(std::sqrt(0.5f), anchor.m_qRefRot.Z, 1e-5f);
	EXPECT_NEAR(std::sqrt(0.5f), anchor.m_qRefRot.W, 1e-5f);
}

TEST_F(GlueCamera, LoadCameraAniLoadsAModelWithTheCameraNode)
{
	ASSERT_NO_FATAL_FAILURE(buildModels("app_env_models.py", "env", {"app_env_combo"}));
	// The missing file is tried first, while nothing is loaded yet: the failed load must not stop
	// the script, and the good file must still load after it.
	ASSERT_TRUE(run("KV.LoadCameraAni('env/missing_cam.bdae')"));
	EXPECT_FALSE(cine().GetCameraObject().IsLoaded());
	ASSERT_TRUE(run("KV.LoadCameraAni('env/app_env_combo.bdae')"));
	EXPECT_TRUE(cine().GetCameraObject().IsLoaded());
	EXPECT_NE(nullptr, cine().GetCameraObject().GetMeshNode());

	// The loaded clip plays: the camera stays animated until the clip ends.
	ASSERT_TRUE(run("KV.DoCameraAniWorld('together', 0, 0, 0, 0)"));
	cine().Update(50);
	EXPECT_TRUE(cine().IsAnimating());
}

TEST_F(GlueCamera, CurrentCameraIsSetAndReadBack)
{
	State->m_pCurCamera = &State->m_CustomCamera;
	// The braces gather the several values each function returns into a table that the checks
	// below can read. The direction 0, 3, 4 has length 5 and is read back as 0, 0.6, 0.8.
	ASSERT_TRUE(run("KV.SetCurrentCamera(1, 2, 3, 0, 3, 4) glue_cam = {KV.GetCameraPos()} glue_dir = {KV.GetCameraDir()}"));
	EXPECT_EQ(vector3df(1, 2, 3), State->m_CustomCamera.GetPos());
	EXPECT_EQ("1 2 3", text("table.concat(glue_cam, ' ')"));
	EXPECT_EQ("0 0.6 0.8", text("string.format('%g %.1f %.1f', glue_dir[1], glue_dir[2], glue_dir[3])"));

	// With no current camera, setting does nothing and reading gives three zeros, neither the 1 2
	// 3 from before nor the 9 9 9 just passed.
	State->m_pCurCamera = nullptr;
	ASSERT_TRUE(run("KV.SetCurrentCamera(9, 9, 9, 1, 0, 0) glue_cam = {KV.GetCameraPos()}"));
	EXPECT_EQ("0 0 0", text("table.concat(glue_cam, ' ')"));
}

TEST_F(GlueCamera, ColoursAreCutToBytes)
{
	const struct
	{
		const char* arguments;
		pelune::u8 red, green, blue;
	} cases[] = {{"300, 0, 0", 44, 0, 0}, {"-1, 256, 12.9", 255, 0, 12}, {"1, 2, 3", 1, 2, 3}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(run(std::string("KV.SetFogColor(") + c.arguments + ") KV.SetBGAmbientColor(" + c.arguments + ")"));
		const pelune::video::SColor want(255, c.red, c.green, c.blue);
		EXPECT_EQ(want, State->m_LevelClearColor) << c.arguments;
		EXPECT_EQ(c.red, State->m_BGAmbientColor[0]) << c.arguments;
		EXPECT_EQ(c.green, State->m_BGAmbientColor[1]) << c.arguments;
		EXPECT_EQ(c.blue, State->m_BGAmbientColor[2]) << c.arguments;
		EXPECT_EQ(255, State->m_BGAmbientColor[3]) << c.arguments;
	}
}

TEST_F(GlueCamera, FadeShowsTheLayerUnlessACutSceneIsSkipped)
{
	// The transition menu is loaded here so that the fade has a layer to show.
	Menus.LoadSwf(MenuMgr::SlotTransition);
	UI_Transition* fade = dynamic_cast<UI_Transition*>(Menus.GetTransition());
	ASSERT_NE(nullptr, fade);
	ASSERT_TRUE(run("KV.SetFade(1, 0, 0)"));
	EXPECT_TRUE(fade->IsShow(0));

	State->m_bCutSceneSkip = true;
	// Both calls succeed but change nothing: layer 0 stays shown although the first would hide it,
	// and layer 1 stays hidden although the second would show it.
	ASSERT_TRUE(run("KV.SetFade(0, 0, 0) KV.SetFade(1, 1, 1)"));
	EXPECT_TRUE(fade->IsShow(0));
	EXPECT_FALSE(fade->IsShow(1));
	EXPECT_NE("", error("KV.SetFade(0, 'x', 0)")) << "arguments are checked even while skipping";

	State->m_bCutSceneSkip = false;
	// The same call that was ignored during the skip now takes effect.
	ASSERT_TRUE(run("KV.SetFade(0, 0, 0)"));
	EXPECT_FALSE(fade->IsShow(-1));
}

} // namespace
