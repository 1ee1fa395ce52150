// The orbit camera animator: the button table, the first placement, zoom limits and
// commits, zoom priority over orbiting, and committing a pan.
#include <cmath>

#include <gtest/gtest.h>

#include "CameraAnimatorTestCursor.h"
#include "SceneTestNodes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"
#include "tests/support/DriverFixture.h"

using namespace scenetest;

namespace
{

typedef core::vector3d<f32> mv3;

class CameraMayaAnimator : public pelune::test::EngineFixture
{
protected:
	void SetUp() override
	{
		EngineFixture::SetUp();
		Camera = new CCameraSceneNode(-1, mv3(0, 0, 0), mv3(1, 2, 3), false);
		Animator = new CSceneNodeAnimatorCameraMaya(Cursor, -1500.0f, 200.0f, 1500.0f);
		Camera->addAnimator(Animator);
		Camera->recalculateMatrices();
	}
	void TearDown() override
	{
		Animator->drop();
		Camera->drop();
		Cursor->drop();
		EngineFixture::TearDown();
	}
	//! Moves the pointer, tells the animator and runs a frame.
	void frame(f32 x, f32 y)
	{
		Cursor->Relative = core::position2d<f32>(x, y);
		Animator->onEvent(mouseEvent(EMIE_MOUSE_MOVED));
		Camera->onAnimate(0);
		Camera->recalculateMatrices();
	}
	void press(EMOUSE_INPUT_EVENT kind) { EXPECT_TRUE(Animator->onEvent(mouseEvent(kind))); }
	f32 distance() const { return (Camera->getPosition() - Camera->getTarget()).getLength(); }

	CTestCursor* Cursor = new CTestCursor();
	CCameraSceneNode* Camera = nullptr;
	CSceneNodeAnimatorCameraMaya* Animator = nullptr;
};

} // namespace

TEST_F(CameraMayaAnimator, ButtonTable)
{
	// The wheel (7) is not used; kinds past it do not exist in the event enumeration.
	struct
	{
		s32 Kind;
		bool Used;
		s32 Button;
		bool Held;
	} const table[] = {{0, true, 0, true}, {1, true, 2, true}, {2, true, 1, true}, {3, true, 0, false},
		{4, true, 2, false}, {5, true, 1, false}, {6, true, -1, false}, {7, false, -1, false}};
	for (const auto& row : table)
	{
		EXPECT_EQ(row.Used, Animator->onEvent(mouseEvent(static_cast<EMOUSE_INPUT_EVENT>(row.Kind)))) << row.Kind;
		if (row.Button >= 0)
		{
			EXPECT_EQ(row.Held, Animator->isMouseKeyDown(row.Button)) << row.Kind;
		}
	}
	EXPECT_FALSE(Animator->onEvent(keyEvent(KEY_UP, true)));
	EXPECT_EQ(ESNAT_CAMERA_MAYA, Animator->getType());
	EXPECT_TRUE(Animator->isEventReceiverEnabled());
}

TEST_F(CameraMayaAnimator, FirstFramePlacesTheCameraSeventyAlongX)
{
	Camera->onAnimate(0);
	EXPECT_EQ(mv3(1, 2, 3), Camera->getTarget());
	EXPECT_NEAR(71.0f, Camera->getPosition().X, 1e-4f);
	EXPECT_NEAR(2.0f, Camera->getPosition().Y, 1e-4f);
	EXPECT_NEAR(3.0f, Camera->getPosition().Z, 1e-4f);
	EXPECT_NEAR(0.0f, Camera->getUpVector().X, 1e-6f);
	EXPECT_NEAR(1.0f, Camera->getUpVector().Y, 1e-6f);
	EXPECT_NEAR(0.0f, Camera->getUpVector().Z, 1e-6f);
	Animator->updateAnimationState();
	EXPECT_NEAR(70.0f, Animator->getCurrentZoom(), 1e-4f);
	// A node that is not a camera is left alone.
	CFixedNode* other = new CFixedNode();
	Animator->animateNode(other, 0);
	EXPECT_EQ(mv3(0, 0, 0), other->getPosition());
	other->drop();
}

TEST_F(CameraMayaAnimator, LiveZoomStopsAtATenthAndANegativeCommitIsDropped)
{
	frame(0.5f, 0.5f);
	press(EMIE_MMOUSE_PRESSED_DOWN);
	frame(0.5f, 0.5f);
	// 70 + (0.5 - 1.0) · 200 = -30: shown as 0.1.
	frame(1.0f, 0.5f);
	EXPECT_NEAR(0.1f, distance(), 1e-4f);
	press(EMIE_MMOUSE_LEFT_UP);
	frame(1.0f, 0.5f);
	EXPECT_NEAR(70.0f, distance(), 1e-3f);
	EXPECT_NEAR(70.0f, Animator->getCurrentZoom(), 1e-4f);

	// 70 + (0.5 - 0.75) · 200 = 20 commits on the release, with the pointer where it is.
	frame(0.5f, 0.5f);
	press(EMIE_MMOUSE_PRESSED_DOWN);
	frame(0.5f, 0.5f);
	frame(0.75f, 0.5f);
	EXPECT_NEAR(20.0f, distance(), 1e-3f);
	press(EMIE_MMOUSE_LEFT_UP);
	frame(0.75f, 0.5f);
	EXPECT_NEAR(20.0f, Animator->getCurrentZoom(), 1e-3f);
	frame(0.2f, 0.5f);
	EXPECT_NEAR(20.0f, distance(), 1e-3f);
}

TEST_F(CameraMayaAnimator, ZoomingKeepsTheLeftButtonFromOrbiting)
{
	frame(0.5f, 0.5f);
	press(EMIE_MMOUSE_PRESSED_DOWN);
	frame(0.5f, 0.5f);
	press(EMIE_LMOUSE_PRESSED_DOWN);
	frame(0.5f, 0.5f);
	// A vertical drag would orbit in the XY plane; the zoom drag uses only X.
	frame(0.5f, 0.7f);
	EXPECT_NEAR(71.0f, Camera->getPosition().X, 1e-3f);
	EXPECT_NEAR(2.0f, Camera->getPosition().Y, 1e-3f);
	// With the middle button up the left button starts an orbit: nothing moves on its first
	// frame, the next drag turns the camera.
	press(EMIE_MMOUSE_LEFT_UP);
	frame(0.5f, 0.7f);
	EXPECT_NEAR(2.0f, Camera->getPosition().Y, 1e-3f);
	frame(0.5f, 0.71f);
	EXPECT_GT(std::fabs(Camera->getPosition().Y - 2.0f), 1.0f);
}

TEST_F(CameraMayaAnimator, ReleasingTheRightButtonCommitsThePan)
{
	frame(0.5f, 0.5f);
	press(EMIE_RMOUSE_PRESSED_DOWN);
	frame(0.5f, 0.5f);
	// Sideways is up × (position - target) = (0, 0, -1) here: (0.5 - 0.6) · 1500 of it.
	frame(0.6f, 0.5f);
	EXPECT_NEAR(153.0f, Camera->getTarget().Z, 1e-2f);
	press(EMIE_RMOUSE_LEFT_UP);
	frame(0.6f, 0.5f);
	frame(0.1f, 0.5f);
	EXPECT_NEAR(1.0f, Camera->getTarget().X, 1e-2f);
	EXPECT_NEAR(2.0f, Camera->getTarget().Y, 1e-2f);
	EXPECT_NEAR(153.0f, Camera->getTarget().Z, 1e-2f);
	EXPECT_NEAR(70.0f, distance(), 1e-2f);

	ISceneNodeAnimator* clone = Animator->createClone();
	CSceneNodeAnimatorCameraMaya* c = static_cast<CSceneNodeAnimatorCameraMaya*>(clone);
	EXPECT_FLOAT_EQ(1500.0f, c->getMoveSpeed());
	EXPECT_FLOAT_EQ(-1500.0f, c->getRotateSpeed());
	EXPECT_FLOAT_EQ(200.0f, c->getZoomSpeed());
	EXPECT_NEAR(70.0f, c->getCurrentZoom(), 1e-6f);
	clone->drop();
}
