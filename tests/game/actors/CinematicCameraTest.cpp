#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/CCinematicCamera.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"

using pelune::core::vector3df;

namespace
{

const float CinematicTestPi = 3.14159265f;

void expectCinematicNear(const vector3df& expected, const vector3df& actual, float tolerance = 1e-2f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

} // namespace

namespace cinecamtest
{

class CCinematicTestObject : public IGameBase
{
public:
	explicit CCinematicTestObject(pelune::u32 type) { m_uObjectType = type; }
};

// The application as the camera sees it: objects by index and the characters' positions.
class CCinematicTestApp : public IAppBase
{
public:
	pelune::video::IVideoDriver* GetVideoDriver() const override { return nullptr; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return nullptr; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char*) const override { return nullptr; }
	IGameBase* FindObject(pelune::u32 index) const override
	{
		auto found = Objects.find(index);
		return found == Objects.end() ? nullptr : found->second;
	}
	// Answers only for character types and leaves out untouched otherwise, so a caller that
	// ignores the result keeps its old value.
	bool GetCharacterPosition(const IGameBase* character, vector3df& out) const override
	{
		if (!IGameBase::IsCharacterType(character->GetObjectType()))
			return false;
		out = Position;
		return true;
	}
	void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, pelune::u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }

	std::map<pelune::u32, IGameBase*> Objects;
	vector3df Position{100, 0, 0};
};

} // namespace cinecamtest

using cinecamtest::CCinematicTestObject;

class CinematicCamera : public ::testing::Test
{
protected:
	void SetUp() override { IAppBase::Set(&App); }
	// Clears the global pointer because App dies with the fixture.
	void TearDown() override { IAppBase::Set(nullptr); }

	cinecamtest::CCinematicTestApp App;
	CCinematicCamera Camera;
};

TEST_F(CinematicCamera, StartsScriptedWithItsDefaults)
{
	EXPECT_EQ(CCustomCamera::ECK_CINEMATIC, Camera.GetKind());
	EXPECT_FALSE(Camera.IsAnimating());
	EXPECT_FALSE(Camera.IsTurning());
	EXPECT_FLOAT_EQ(0.1f, Camera.m_fPosSpeed);
	EXPECT_FLOAT_EQ(0.1f, Camera.m_fLookEasing);
	EXPECT_FALSE(Camera.GetCameraObject().IsLoaded());
	Camera.SetPos(vector3df(1, 2, 3));
	Camera.SetTargetPos(vector3df(4, 5, 6));
	// SetPos stores only the wanted eye, so the eye itself is still at the origin, while
	// SetTargetPos takes effect at once.
	EXPECT_EQ(vector3df(0, 0, 0), Camera.GetPos());
	EXPECT_EQ(vector3df(1, 2, 3), Camera.GetWantedPos());
	EXPECT_EQ(vector3df(4, 5, 6), Camera.GetTarget());
}

TEST_F(CinematicCamera, TimedTurnFollowsASmoothstepAndEndsOnTheWholeAngle)
{
	Camera.SetTargetPos(vector3df(0, 1000, 0));
	Camera.DoRotation(CinematicTestPi / 2, 1000);
	Camera.Update(250);
	// Smoothstep at a quarter of the time: 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625 of
	// the whole angle.
	const float quarter = CinematicTestPi / 2 * 0.15625f;
	expectCinematicNear(vector3df(1000 * std::sin(quarter), 1000 * std::cos(quarter), 0), Camera.GetTarget());
	Camera.Update(250);
	expectCinematicNear(vector3df(1000 * std::sqrt(0.5f), 1000 * std::sqrt(0.5f), 0), Camera.GetTarget());
	EXPECT_TRUE(Camera.IsTurning());
	// The total is now 1100 ms of a 1000 ms turn; the surplus must not carry the target past the
	// quarter turn.
	Camera.Update(600);
	EXPECT_FALSE(Camera.IsTurning());
	expectCinematicNear(vector3df(1000, 0, 0), Camera.GetTarget());
	Camera.Update(100);
	expectCinematicNear(vector3df(1000, 0, 0), Camera.GetTarget());
}

TEST_F(CinematicCamera, TimedTurnWhileFollowingTurnsTheFollowOffset)
{
	CCinematicTestObject hero(GOT_PLAYER);
	App.Objects[7] = &hero;
	Camera.m_uFollowObject = 7;
	Camera.m_vFollowOffset = vector3df(0, -200, 0);
	Camera.DoRotation(CinematicTestPi, 100);
	// Twice the turn's duration in one step still gives exactly half a turn. The wanted eye is
	// then the hero's (100, 0, 0) plus the turned offset (0, 200, 0).
	Camera.Update(200);
	expectCinematicNear(vector3df(0, 200, 0), Camera.m_vFollowOffset);
	expectCinematicNear(vector3df(100, 200, 0), Camera.GetWantedPos());
}

TEST_F(CinematicCamera, EyeMovesFiveUnitsPerSecondAndStopsWithinOneUnit)
{
	Camera.SetPos(vector3df(10.5f, 0, 0));
	Camera.Update(1000);
	expectCinematicNear(vector3df(5, 0, 0), Camera.GetPos(), 1e-4f);
	Camera.Update(1000);
	expectCinematicNear(vector3df(10, 0, 0), Camera.GetPos(), 1e-4f);
	// Only 0.5 of the 10.5 units is left, which is under one unit, so the eye stays at 10 instead
	// of creeping on.
	Camera.Update(1000);
	expectCinematicNear(vector3df(10, 0, 0), Camera.GetPos(), 1e-4f);
	// A fast eye does not overshoot.
	Camera.m_fPosSpeed = 100;
	Camera.SetPos(vector3df(10, 50, 0));
	Camera.Update(100);
	expectCinematicNear(vector3df(10, 50, 0), Camera.GetPos(), 1e-4f);
}

TEST_F(CinematicCamera, LookPointEasesTowardTheTargetAndFrontStaysUnnormalised)
{
	Camera.SetTargetPos(vector3df(0, 100, 0));
	Camera.Update(16);
	// The easing of 0.1 covers a tenth of the remaining distance per update: 0 + 0.1 * 100 = 10,
	// then 10 + 0.1 * 90 = 19.
	expectCinematicNear(vector3df(0, 10, 0), Camera.GetLookPoint(), 1e-4f);
	// The eye is still at the origin, so the front vector equals the look point, with length 10
	// rather than 1.
	expectCinematicNear(vector3df(0, 10, 0), Camera.GetFrontVec(), 1e-4f);
	Camera.Update(16);
	expectCinematicNear(vector3df(0, 19, 0), Camera.GetLookPoint(), 1e-4f);
}

TEST_F(CinematicCamera, FollowsOnlyAFieldCharacterButAlwaysPlacesTheWantedEye)
{
	CCinematicTestObject hero(GOT_CHAR_NPC);
	CCinematicTestObject chest(GOT_TREASURE_BOX);
	App.Objects[7] = &hero;
	App.Objects[8] = &chest;
	Camera.m_vFollowTargetOffset = vector3df(0, 0, 50);
	Camera.m_vFollowOffset = vector3df(0, -200, 0);

	Camera.m_uFollowObject = 7;
	Camera.Update(16);
	EXPECT_EQ(vector3df(100, 0, 50), Camera.GetTarget());
	EXPECT_EQ(vector3df(100, -200, 50), Camera.GetWantedPos());

	// Index 8 is a treasure chest, which is no character, and index 9 finds no object. Both leave
	// the target at the hero's last place, yet the wanted eye is recomputed from it with the new
	// offset: 0 - 300 = -300.
	for (pelune::u32 index : {8u, 9u})
	{
		App.Position = vector3df(500, 500, 500);
		Camera.m_uFollowObject = index;
		Camera.m_vFollowOffset = vector3df(0, -300, 0);
		Camera.Update(16);
		EXPECT_EQ(vector3df(100, 0, 50), Camera.GetTarget());
		EXPECT_EQ(vector3df(100, -300, 50), Camera.GetWantedPos());
	}
}

TEST_F(CinematicCamera, StopAnimationHandsThePoseToTheScriptedMode)
{
	Camera.DoAnimation("fly", nullptr, 1.0f);
	EXPECT_TRUE(Camera.IsAnimating());
	Camera.Update(16); // no camera model: back to the scripted mode
	EXPECT_FALSE(Camera.IsAnimating());

	CCustomCamera& base = Camera;
	base.SetDir(vector3df(0, 1, 0));
	Camera.StopAnimation();
	EXPECT_EQ(vector3df(0, 0, 0), Camera.GetWantedPos());
	// The scripted target is put 1000 units along the direction from the eye, and the look point
	// jumps there without easing.
	EXPECT_EQ(vector3df(0, 1000, 0), Camera.GetTarget());
	EXPECT_EQ(vector3df(0, 1000, 0), Camera.GetLookPoint());
}
