/*
 * Pins down the vector arithmetic of CCustomCamera: a position plus a front, up and right vector
 * that are set, turned and moved along separately. Turning or setting one vector leaves the other
 * two as they were, so the frame may be skewed until ResetRot rebuilds right and up from front.
 * The tests that move sideways or check a full frame therefore call SetDir first and ResetRot
 * after it. Zero and vertical fronts are covered apart, because no side can be derived from them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/actors/CCustomCamera.h"

using pelune::core::vector3df;

namespace
{

const float CameraBasePi = 3.14159265f;

// Compares per component with a tolerance, as turns and normalising leave rounding errors that an
// exact comparison would reject.
void cameraBaseNear(const vector3df& expected, const vector3df& actual)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-5f);
	EXPECT_NEAR(expected.Y, actual.Y, 1e-5f);
	EXPECT_NEAR(expected.Z, actual.Z, 1e-5f);
}

} // namespace

TEST(Camera, StartsAtTheOriginLookingAlongYWithZUp)
{
	CCustomCamera camera;
	EXPECT_EQ(CCustomCamera::ECK_FREE, camera.GetKind());
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetPos());
	EXPECT_EQ(vector3df(0, 1, 0), camera.GetFrontVec());
	EXPECT_EQ(vector3df(0, 0, 1), camera.GetUpVec());
	EXPECT_EQ(vector3df(1, 0, 0), camera.GetRightVec());
}

// A quarter turn left-right takes the front (0, 1, 0) about z by -90 degrees to (1, 0, 0); up-down
// takes it about the right vector to (0, 0, -1). Up and right must not follow.
TEST(Camera, TurnsRotateFrontAboutUpOrRightByTheNegativeAngle)
{
	struct Case
	{
		bool leftRight;
		float angle;
		vector3df front;
	};
	const Case cases[] = {
		{true, CameraBasePi / 2, {1, 0, 0}},
		{true, -CameraBasePi / 2, {-1, 0, 0}},
		{true, CameraBasePi, {0, -1, 0}},
		{false, CameraBasePi / 2, {0, 0, -1}},
		{false, -CameraBasePi / 2, {0, 0, 1}},
	};
	for (const Case& c : cases)
	{
		CCustomCamera camera;
		if (c.leftRight)
			camera.TurnLeftRight(c.angle);
		else
			camera.TurnUpDown(c.angle);
		SCOPED_TRACE(c.angle);
		cameraBaseNear(c.front, camera.GetFrontVec());
		EXPECT_EQ(vector3df(0, 0, 1), camera.GetUpVec());
		EXPECT_EQ(vector3df(1, 0, 0), camera.GetRightVec());
	}
}

TEST(Camera, SettersNormaliseAndKeepAZeroVector)
{
	CCustomCamera camera;
	// The length of (0, 3, 4) is 5, which gives (0, 0.6, 0.8).
	camera.SetDir(vector3df(0, 3, 4));
	cameraBaseNear(vector3df(0, 0.6f, 0.8f), camera.GetFrontVec());
	camera.SetUp(vector3df(0, 0, 5));
	camera.SetRight(vector3df(-2, 0, 0));
	EXPECT_EQ(vector3df(0, 0, 1), camera.GetUpVec());
	EXPECT_EQ(vector3df(-1, 0, 0), camera.GetRightVec());

	camera.SetPos(vector3df(10, 20, 30));
	camera.SetTargetPos(vector3df(10, 20, 40));
	cameraBaseNear(vector3df(0, 0, 1), camera.GetFrontVec());
	// Aiming at the camera's own position gives a zero difference. It must stay a zero vector and
	// not become a division by its length.
	camera.SetTargetPos(vector3df(10, 20, 30));
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetFrontVec());
	camera.SetDir(vector3df(0, 0, 0));
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetFrontVec());
}

TEST(Camera, MovesAlongFrontAndRightButUpDownAlongWorldZ)
{
	CCustomCamera camera;
	camera.SetDir(vector3df(0, 1, 1));
	camera.ResetRot();
	// The front is (0, 0.707, 0.707), so a step of sqrt(2) adds one unit to y and one to z.
	camera.MoveFrontBack(std::sqrt(2.0f));
	cameraBaseNear(vector3df(0, 1, 1), camera.GetPos());
	camera.MoveLeftRight(-2);
	cameraBaseNear(vector3df(-2, 1, 1), camera.GetPos());
	// Movement along the tilted up vector would change y as well; here z alone goes from 1 to 6.
	camera.MoveUpDown(5);
	cameraBaseNear(vector3df(-2, 1, 6), camera.GetPos());
}

TEST(Camera, ResetRotRebuildsRightAndUpFromFront)
{
	CCustomCamera camera;
	// Right and up start out wrong on purpose: the result must depend on the front alone. Right is
	// front x world z, and up is right x front.
	camera.SetRight(vector3df(0, 1, 0));
	camera.SetUp(vector3df(1, 0, 0));
	camera.SetDir(vector3df(0, 1, 0));
	camera.ResetRot();
	EXPECT_EQ(vector3df(1, 0, 0), camera.GetRightVec());
	EXPECT_EQ(vector3df(0, 0, 1), camera.GetUpVec());

	camera.SetDir(vector3df(0, 1, 1));
	camera.ResetRot();
	const float h = std::sqrt(0.5f);
	cameraBaseNear(vector3df(0, h, h), camera.GetFrontVec());
	cameraBaseNear(vector3df(1, 0, 0), camera.GetRightVec());
	cameraBaseNear(vector3df(0, -h, h), camera.GetUpVec());
}

// A vertical front has no side against world z; the frame must not collapse to zero vectors.
TEST(Camera, ResetRotWithAVerticalFrontKeepsThePreviousRight)
{
	CCustomCamera camera;
	camera.SetDir(vector3df(0, 0, 1));
	// Right stays (1, 0, 0) and up is still right x front: (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
	// Looking down flips its sign.
	camera.ResetRot();
	cameraBaseNear(vector3df(1, 0, 0), camera.GetRightVec());
	cameraBaseNear(vector3df(0, -1, 0), camera.GetUpVec());

	camera.SetDir(vector3df(0, 0, -1));
	camera.ResetRot();
	cameraBaseNear(vector3df(1, 0, 0), camera.GetRightVec());
	cameraBaseNear(vector3df(0, 1, 0), camera.GetUpVec());

	// A right that leans into the vertical front is straightened.
	camera.SetRight(vector3df(1, 0, 1));
	camera.ResetRot();
	cameraBaseNear(vector3df(1, 0, 0), camera.GetRightVec());
	cameraBaseNear(vector3df(0, 0, -1), camera.GetFrontVec());
}

TEST(Camera, ResetRotWithAZeroFrontChangesNothing)
{
	CCustomCamera camera;
	camera.SetDir(vector3df(0, 0, 0));
	camera.ResetRot();
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetFrontVec());
	EXPECT_EQ(vector3df(1, 0, 0), camera.GetRightVec());
	EXPECT_EQ(vector3df(0, 0, 1), camera.GetUpVec());
}
