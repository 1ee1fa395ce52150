// The first-person camera animator: bindings, turning with its pitch limit, moving per
// millisecond, the horizontal mode, clones, and touches without a cursor control.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CameraAnimatorTestCursor.h"
#include "SceneTestNodes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "tests/support/DriverFixture.h"

using namespace scenetest;

namespace
{

typedef core::vector3d<f32> fv3;

class CameraFpsAnimator : public pelune::test::EngineFixture
{
protected:
	void SetUp() override
	{
		EngineFixture::SetUp();
		Camera = new CCameraSceneNode(-1, fv3(0, 0, 0), fv3(0, 0, 100), false);
		Camera->updateAbsolutePosition(false);
	}
	void TearDown() override
	{
		Camera->drop();
		Cursor->drop();
		EngineFixture::TearDown();
	}
	//! Attached to the camera; the camera holds it.
	CSceneNodeAnimatorCameraFPS* attach(bool withCursor, bool noVertical = false, const SKeyMap* map = nullptr,
		u32 count = 0)
	{
		CSceneNodeAnimatorCameraFPS* a =
			new CSceneNodeAnimatorCameraFPS(withCursor ? Cursor : nullptr, 100.0f, 500.0f, 0.25f, map, count, noVertical);
		Camera->addAnimator(a);
		a->drop();
		return a;
	}
	fv3 look() const
	{
		fv3 d = Camera->getTarget() - Camera->getPosition();
		return d.normalize();
	}
	CCameraSceneNode* Camera = nullptr;
	CTestCursor* Cursor = new CTestCursor();
};

std::vector<std::pair<s32, s32> > fpsBindings(const CSceneNodeAnimatorCameraFPS& a)
{
	std::vector<std::pair<s32, s32> > out;
	for (const CSceneNodeAnimatorCameraFPS::SCamKeyMap& k : a.getKeyMap())
		out.push_back({k.Action, k.KeyCode});
	return out;
}

} // namespace

TEST_F(CameraFpsAnimator, DefaultBindingsAndKeyMapRules)
{
	CSceneNodeAnimatorCameraFPS* a = attach(false);
	const std::vector<std::pair<s32, s32> > defaults = {{0, 0x26}, {1, 0x28}, {2, 0x25}, {3, 0x27}, {4, 0x4A}};
	EXPECT_EQ(defaults, fpsBindings(*a));
	EXPECT_EQ(ESNAT_CAMERA_FPS, a->getType());
	EXPECT_TRUE(a->isEventReceiverEnabled());
	EXPECT_FLOAT_EQ(0.5f, a->getMoveSpeed());

	const SKeyMap map[] = {{EKA_STRAFE_LEFT, 'A'}, {5, 'C'}, {EKA_MOVE_FORWARD, 'W'}, {7, 'X'}, {EKA_JUMP_UP, 'W'}};
	a->setKeyMap(map, 5);
	const std::vector<std::pair<s32, s32> > kept = {{2, 'A'}, {0, 'W'}, {4, 'W'}};
	EXPECT_EQ(kept, fpsBindings(*a));
	// A key bound twice drives its first binding only.
	EXPECT_TRUE(a->onEvent(keyEvent('W', true)));
	EXPECT_TRUE(a->isKeyDown(EKA_MOVE_FORWARD));
	EXPECT_FALSE(a->isKeyDown(EKA_JUMP_UP));
	// Unbound keys, presses and releases are not used.
	EXPECT_FALSE(a->onEvent(keyEvent(KEY_UP, true)));
	EXPECT_FALSE(a->isKeyDown(EKA_MOVE_BACKWARD));
	EXPECT_FALSE(a->onEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN)));
	EXPECT_FALSE(a->onEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP)));
	EXPECT_TRUE(a->onEvent(mouseEvent(EMIE_MOUSE_MOVED, 320, 240)));
	SEvent log;
	log.EventType = EET_LOG_TEXT_EVENT;
	EXPECT_FALSE(a->onEvent(log));
	EXPECT_TRUE(a->onEvent(keyEvent('W', false)));
	EXPECT_FALSE(a->isKeyDown(EKA_MOVE_FORWARD));
}

TEST_F(CameraFpsAnimator, PitchIsClampedToEightyEightDegrees)
{
	// The camera looks level along +Z; a pointer at relative height y turns the pitch by
	// -100 · (0.5 - y) degrees. Looking down is a positive pitch: the look vector's Y is -sin.
	struct
	{
		f32 PointerY;
		f32 Pitch;
	} const table[] = {{1.5f, 88.0f}, {2.5f, 272.0f}, {3.3f, 280.0f}, {0.7f, 20.0f}};
	for (const auto& row : table)
	{
		CCameraSceneNode* cam = new CCameraSceneNode(-1, fv3(0, 0, 0), fv3(0, 0, 100), false);
		cam->updateAbsolutePosition(false);
		CSceneNodeAnimatorCameraFPS* a =
			new CSceneNodeAnimatorCameraFPS(Cursor, 100.0f, 500.0f, 0.0f, nullptr, 0, false);
		cam->addAnimator(a);
		Cursor->Relative = core::position2d<f32>(0.5f, 0.5f);
		cam->onAnimate(0);
		Cursor->Relative = core::position2d<f32>(0.5f, row.PointerY);
		EXPECT_TRUE(a->onEvent(mouseEvent(EMIE_MOUSE_MOVED)));
		cam->onAnimate(10);
		const f32 radians = row.Pitch * 0.017453292f;
		EXPECT_NEAR(-100.0f * std::sin(radians), a->getTargetVector().Y, 1e-3f) << row.PointerY;
		EXPECT_NEAR(100.0f * std::cos(radians), a->getTargetVector().Z, 1e-3f) << row.PointerY;
		// The pointer went back to the centre.
		EXPECT_EQ(core::position2d<f32>(0.5f, 0.5f), Cursor->Relative);
		a->drop();
		cam->drop();
	}
}

TEST_F(CameraFpsAnimator, TwentyMillisecondsForwardMoveTenUnitsAlongTheLook)
{
	attach(true);
	Camera->setTarget(fv3(30, 40, 0));
	Camera->onAnimate(1000);
	// The first frame only rewrites the target to 100 units along the same direction.
	EXPECT_EQ(fv3(0, 0, 0), Camera->getPosition());
	EXPECT_NEAR(100.0f, (Camera->getTarget() - Camera->getPosition()).getLength(), 1e-3f);
	const fv3 dir = look();
	EXPECT_NEAR(0.6f, dir.X, 1e-5f);
	EXPECT_NEAR(0.8f, dir.Y, 1e-5f);

	Camera->onEvent(keyEvent(KEY_UP, true));
	Camera->onAnimate(1020);
	EXPECT_NEAR(6.0f, Camera->getPosition().X, 1e-3f);
	EXPECT_NEAR(8.0f, Camera->getPosition().Y, 1e-3f);
	EXPECT_NEAR(0.0f, Camera->getPosition().Z, 1e-3f);
	// Forward and backward together cancel.
	Camera->onEvent(keyEvent(KEY_DOWN, true));
	Camera->onAnimate(1040);
	EXPECT_NEAR(10.0f, Camera->getPosition().getLength(), 1e-3f);
	// Jumping goes along the up vector at the jump speed, per millisecond.
	Camera->onEvent(keyEvent(KEY_UP, false));
	Camera->onEvent(keyEvent(KEY_DOWN, false));
	Camera->onEvent(keyEvent(0x4A, true));
	Camera->onAnimate(1060);
	EXPECT_NEAR(8.0f + 5.0f, Camera->getPosition().Y, 1e-3f);
}

TEST_F(CameraFpsAnimator, HorizontalModeKeepsTheHeightWhileLookingDown)
{
	attach(true, true);
	Camera->setTarget(fv3(0, -100, 100));
	Camera->onAnimate(0);
	Camera->onEvent(keyEvent(KEY_UP, true));
	Camera->onEvent(keyEvent(KEY_LEFT, true));
	Camera->onAnimate(20);
	const fv3 p = Camera->getPosition();
	EXPECT_NEAR(0.0f, p.Y, 1e-5f);
	// Forward 10 along +Z, strafing 10 along up × look, which is +X here.
	EXPECT_NEAR(10.0f, p.Z, 1e-3f);
	EXPECT_NEAR(10.0f, p.X, 1e-3f);
}

TEST_F(CameraFpsAnimator, NodesOtherThanCamerasAreLeftAlone)
{
	CSceneNodeAnimatorCameraFPS* a = attach(true);
	CFixedNode* other = new CFixedNode();
	other->setPosition(fv3(1, 2, 3));
	a->onEvent(keyEvent(KEY_UP, true));
	a->animateNode(other, 500);
	EXPECT_EQ(fv3(1, 2, 3), other->getPosition());
	// The first update is still pending: the camera's first frame does not move.
	Camera->onAnimate(800);
	EXPECT_EQ(fv3(0, 0, 0), Camera->getPosition());
	other->drop();
}

TEST_F(CameraFpsAnimator, CloneTakesTheConstructionBindingsAndTheCurrentSpeed)
{
	const SKeyMap map[] = {{EKA_MOVE_FORWARD, 'W'}, {EKA_MOVE_BACKWARD, 'S'}};
	CSceneNodeAnimatorCameraFPS* a = attach(true, false, map, 2);
	const SKeyMap other[] = {{EKA_STRAFE_LEFT, 'Q'}};
	a->setKeyMap(other, 1);
	a->setMoveSpeed(2.0f);
	ISceneNodeAnimator* c = a->createClone();
	CSceneNodeAnimatorCameraFPS* clone = static_cast<CSceneNodeAnimatorCameraFPS*>(c);
	const std::vector<std::pair<s32, s32> > expected = {{0, 'W'}, {1, 'S'}};
	EXPECT_EQ(expected, fpsBindings(*clone));
	EXPECT_FLOAT_EQ(2.0f, clone->getMoveSpeed());
	EXPECT_EQ(3, Cursor->getReferenceCount());
	c->drop();
	EXPECT_EQ(2, Cursor->getReferenceCount());
}

TEST_F(CameraFpsAnimator, OffCentreTouchWithoutCursorControlTurnsOnce)
{
	CSceneNodeAnimatorCameraFPS* a = attach(false);
	Camera->onAnimate(0);
	// Without events nothing turns, however many frames pass.
	Camera->onAnimate(20);
	EXPECT_NEAR(1.0f, look().Z, 1e-5f);
	// 64 pixels right of the 640-pixel centre: (0.5 - 0.6) · 100 = -10 degrees of yaw.
	EXPECT_TRUE(a->onEvent(mouseEvent(EMIE_MOUSE_MOVED, 384, 240)));
	Camera->onAnimate(40);
	const fv3 once = look();
	EXPECT_NEAR(std::sin(-10.0f * 0.017453292f), once.X, 1e-4f);
	EXPECT_NEAR(std::cos(-10.0f * 0.017453292f), once.Z, 1e-4f);
	for (u32 t = 60; t <= 200; t += 20)
		Camera->onAnimate(t);
	EXPECT_NEAR(once.X, look().X, 1e-4f);
	EXPECT_NEAR(once.Z, look().Z, 1e-4f);
	// The next touch turns again, once.
	a->onEvent(mouseEvent(EMIE_MOUSE_MOVED, 384, 240));
	Camera->onAnimate(220);
	Camera->onAnimate(240);
	EXPECT_NEAR(std::sin(-20.0f * 0.017453292f), look().X, 1e-4f);
}
