/*
 * Drives a CBattleCamera by hand and checks where its eye, target and direction vectors end up.
 * Setters either place the eye and target at once or write destinations, and Update then moves
 * both a fixed share of the remaining way. Holds, shakes and the callbacks for obstacles, bodies
 * and framing change that result, so tests of the callbacks often set the destination equal to the
 * eye to take the glide out. Heights are along z, and only the field-of-view test needs an engine
 * scene.
 */
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "game/actors/CBattleCamera.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

using pelune::core::vector3df;

namespace
{

void expectBattleNear(const vector3df& expected, const vector3df& actual, float tolerance = 1e-3f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

} // namespace

TEST(BattleCamera, StartsWithItsConstructionValues)
{
	CBattleCamera camera;
	EXPECT_EQ(CCustomCamera::ECK_BATTLE, camera.GetKind());
	// The rotation cases further down build on 15 and 2, the glide tests on the two easings.
	EXPECT_FLOAT_EQ(15.0f, camera.m_fRotSpeed);
	EXPECT_FLOAT_EQ(2.0f, camera.m_fRotAccel);
	EXPECT_FLOAT_EQ(0.04f, camera.m_fPosEasing);
	EXPECT_FLOAT_EQ(0.03f, camera.m_fTargetEasing);
	EXPECT_FALSE(camera.IsShaking());
}

TEST(BattleCamera, EyeGlidesFourPercentOfTheRemainingWayPerUpdateAndNeverSnaps)
{
	CBattleCamera camera;
	camera.SetTargetPosImmediatly(vector3df(0, 1000, 0));
	camera.m_vDestPos = vector3df(100, 0, 0);
	for (int i = 0; i < 16; ++i)
		camera.Update(16);
	// After n updates 100 * 0.96^n is left to go: 16 updates leave 52.04, so x is 47.96, and the
	// 17th passes half way at 50.04.
	EXPECT_NEAR(100 * (1 - std::pow(0.96, 16)), camera.GetPos().X, 1e-3);
	EXPECT_NEAR(48.0f, camera.GetPos().X, 0.5f);
	camera.Update(16);
	EXPECT_NEAR(50.0f, camera.GetPos().X, 0.5f);
	for (int i = 0; i < 200; ++i)
		camera.Update(16);
	// After 217 updates about 0.014 is left. A snap onto the destination would make x exactly 100
	// and fail the first check.
	EXPECT_LT(camera.GetPos().X, 100.0f);
	EXPECT_GT(camera.GetPos().X, 99.9f);
}

TEST(BattleCamera, TargetGlidesThreePercentAndFrontFollowsIt)
{
	CBattleCamera camera;
	camera.SetPos(vector3df(0, -100, 0));
	// With its destination where it stands the eye keeps still, so the front vector changes
	// through the target alone.
	camera.m_vDestPos = camera.GetPos();
	camera.SetTargetPosImmediatly(vector3df(0, 0, 0));
	camera.SetDestination(vector3df(100, 0, 0), 250);
	EXPECT_FLOAT_EQ(250.0f, camera.GetViewDist());
	// SetDestination takes the view distance at once but moves the target only through Update.
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetTarget());
	camera.Update(16);
	expectBattleNear(vector3df(3, 0, 0), camera.GetTarget());
	// Front is target minus eye: (3, 0, 0) - (0, -100, 0).
	expectBattleNear(vector3df(3, 100, 0).normalize(), camera.GetFrontVec(), 1e-5f);
	expectBattleNear(vector3df(0, 0, 1), camera.GetUpVec(), 1e-5f);
}

TEST(BattleCamera, RotationsOrbitTheCentre)
{
	CBattleCamera camera;
	camera.m_vDestPos = vector3df(100, 0, 50);
	camera.SetTargetPos(vector3df(10, 0, 0));
	// A positive angle turns clockwise seen from above: (100, 0) goes to (0, -100) and the height
	// of 50 stays. With false the destination target is left alone.
	camera.RotateLeftRight(90, false);
	expectBattleNear(vector3df(0, -100, 50), camera.m_vDestPos);
	EXPECT_EQ(vector3df(10, 0, 0), camera.GetDestTarget());

	// The turn is about a vertical axis, so raising the centre to 50 changes no height. With true
	// the destination target turns along, from (10, 0) to (0, 10).
	camera.m_vRotCenter = vector3df(0, 0, 50);
	camera.RotateLeftRight(-90, true);
	expectBattleNear(vector3df(100, 0, 50), camera.m_vDestPos);
	expectBattleNear(vector3df(0, 10, 0), camera.GetDestTarget());

	// Up-down turns about the camera's right vector (1, 0, 0 at rest).
	camera.m_vRotCenter = vector3df(0, 0, 0);
	camera.m_vDestPos = vector3df(0, 100, 0);
	camera.RotateUpDown(90, false);
	expectBattleNear(vector3df(0, 0, -100), camera.m_vDestPos);
}

TEST(BattleCamera, AngleUpDownTiltsTheDestinationTargetAboutTheEye)
{
	CBattleCamera camera;
	camera.SetPos(vector3df(0, 0, 10));
	camera.SetTargetPos(vector3df(0, 100, 10));
	camera.AngleUpDown(90);
	// The offset from eye to target, (0, 100, 0), turns to (0, 0, -100); adding the eye's height
	// of 10 gives z -90.
	expectBattleNear(vector3df(0, 0, -90), camera.GetDestTarget());
}

TEST(BattleCamera, MovesAlongFrontWithOrWithoutTheDestination)
{
	CBattleCamera camera;
	camera.MoveToFrontDest(30);
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetPos());
	EXPECT_EQ(vector3df(0, 30, 0), camera.m_vDestPos);
	camera.MoveFrontBack(10);
	EXPECT_EQ(vector3df(0, 10, 0), camera.GetPos());
	// 10 and not 40: MoveFrontBack puts the destination at the new eye position, so the 30 written
	// before is dropped and no glide is left over.
	EXPECT_EQ(vector3df(0, 10, 0), camera.m_vDestPos);
}

TEST(BattleCamera, SetViewDistPlacesTheEyeBehindTheTarget)
{
	CBattleCamera camera;
	camera.Init(vector3df(0, 0, 0), vector3df(0, -10, 0), vector3df(1, 0, 0));
	EXPECT_EQ(vector3df(0, -10, 0), camera.GetPos());
	// Init keeps the front vector it is given, whatever the eye looks at. Right is front cross up:
	// (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
	EXPECT_EQ(vector3df(1, 0, 0), camera.GetFrontVec());
	EXPECT_EQ(vector3df(0, -1, 0), camera.GetRightVec());
	camera.SetTargetPosImmediatly(vector3df(0, 0, 0));
	camera.SetViewDist(300);
	// The eye backs off along the line from eye to target, which is +y, and not along the +x front
	// given to Init.
	expectBattleNear(vector3df(0, -300, 0), camera.GetPos());
}

TEST(BattleCamera, ShakeRunsUntilThreeHundredFiftyMillisecondsAndCanRestart)
{
	CBattleCamera camera;
	camera.SetTargetPosImmediatly(vector3df(0, 100, 0));
	camera.DoShake();
	camera.Update(100);
	EXPECT_TRUE(camera.IsShaking());
	// The elapsed milliseconds go into the sine as radians and 15 is the amplitude, so at 100 ms
	// the eye sits about 7.6 below its rest height of 0.
	EXPECT_NEAR(15 * std::sin(100.0), camera.GetPos().Z, 1e-3);
	camera.Update(249);
	EXPECT_TRUE(camera.IsShaking());
	// 100 + 249 + 1 reaches 350, and the shake ends on that very millisecond.
	camera.Update(1);
	EXPECT_FALSE(camera.IsShaking());

	// The second shake must count from 0 again. If the first one's time were kept, it would be
	// over at the first update.
	camera.DoShake();
	camera.Update(349);
	EXPECT_TRUE(camera.IsShaking());
	camera.Update(1);
	EXPECT_FALSE(camera.IsShaking());
	camera.DoShake();
	camera.StopShake();
	camera.DoShake();
	camera.Update(300);
	EXPECT_TRUE(camera.IsShaking());
}

TEST(BattleCamera, AngleCalculateTurnsTheRemainingAngleIntoThisFramesStep)
{
	struct Case
	{
		float angle;
		// Degrees per second, while dt is in milliseconds: 15 over 500 ms is 7.5 degrees.
		float speed;
		float dt;
		float step;
		float speedAfter;
	};
	// The speed changes by 2 per second of dt. A speed of 30 is not raised any more, but 29.5
	// still is, and may pass 30: half a second adds 1, giving 30.5 and a step of 30.5 * 0.5 =
	// 15.25 with the sign of the angle. A step larger than the remaining angle becomes 0.
	const Case cases[] = {
		{270, 15, 1000, -15, 15},  // taken as -90: no speed change
		{5, 15, 500, 0, 15},       // 7.5 degrees would overshoot
		{0, 15, 100, 0, 15},
		{120, 15, 1000, 17, 17},   // wide: accelerates
		{120, 30, 1000, 30, 30},   // capped at 30
		{-150, 29.5f, 500, -15.25f, 30.5f},
		{60, 22, 1000, 22, 22},    // between 30 and 90: unchanged
		{20, 25, 1000, 0, 23},     // narrow: slows; 23 degrees overshoot
		{20, 14, 1000, 15, 15},    // floored at 15
	};
	for (const Case& c : cases)
	{
		// A new camera for each case, because AngleCalculate changes the speed it keeps.
		CBattleCamera camera;
		camera.m_fRotSpeed = c.speed;
		// The angle goes in as what remains and comes back as the step, so the constant table
		// entry is copied.
		float angle = c.angle;
		camera.AngleCalculate(angle, c.dt);
		SCOPED_TRACE(c.angle);
		EXPECT_FLOAT_EQ(c.step, angle);
		EXPECT_FLOAT_EQ(c.speedAfter, camera.m_fRotSpeed);
	}
}

TEST(BattleCamera, SetFovReachesTheEngineCameraNamedCamera0)
{
	pelune::init();
	pelune::video::IVideoDriver* driver = pelune::video::createNullDriver(nullptr);
	auto* scene = new pelune::scene::CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
	auto* node = new pelune::scene::CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 1, 0), false);
	node->setName("camera0");
	scene->getRootSceneNode()->addChild(node);
	// The root node holds its own reference after addChild, so the node stays usable until the
	// scene goes.
	node->drop();

	CBattleCamera::SetFov(scene, 0.75f);
	EXPECT_FLOAT_EQ(0.75f, node->getFOV());
	// The camera is looked up by name, so after the rename nothing matches and the field of view
	// stays at 0.75. A null scene is accepted too.
	node->setName("other");
	CBattleCamera::SetFov(scene, 0.5f);
	EXPECT_FLOAT_EQ(0.75f, node->getFOV());
	CBattleCamera::SetFov(nullptr, 0.5f);

	scene->drop();
	driver->drop();
	pelune::exit();
}

TEST(BattleCamera, AHeldCameraNeitherGlidesNorShakesUntilTheHoldEnds)
{
	CBattleCamera camera;
	camera.SetPos(vector3df(0, -500, 200));
	camera.SetTargetPosImmediatly(vector3df(0, 0, 0));
	// Eye and target both have a way to go and a shake is running, so the hold has all three to
	// stop.
	camera.m_vDestPos = vector3df(300, -500, 200);
	camera.SetTargetPos(vector3df(100, 0, 0));
	camera.DoShake();
	const vector3df pos = camera.GetPos();
	const vector3df target = camera.GetTarget();

	camera.Hold(100.0f);
	// A shorter hold does not cut a longer one. Six updates of 16 ms make 96, still under 100; the
	// seventh makes 112 and ends it.
	camera.Hold(20.0f);
	EXPECT_TRUE(camera.IsHeld());
	for (int i = 0; i < 6; ++i)
		camera.Update(16.0f);
	EXPECT_TRUE(camera.IsHeld()) << "the longer hold counts";
	expectBattleNear(pos, camera.GetPos());
	expectBattleNear(target, camera.GetTarget());
	camera.Update(16.0f);
	EXPECT_FALSE(camera.IsHeld()) << "100 ms of updates";
	camera.Update(16.0f);
	EXPECT_GT(camera.GetPos().X, pos.X) << "free again, it glides on toward what was written meanwhile";

	camera.Hold(1000.0f);
	const vector3df again = camera.GetPos();
	// Ends the hold with its 1000 ms unspent, so the next update glides.
	camera.ReleaseHold();
	camera.Update(16.0f);
	EXPECT_GT(camera.GetPos().X, again.X);
}

TEST(BattleCamera, TheEyeStopsShortOfWhatStandsBetweenItAndTheCentre)
{
	CBattleCamera camera;
	camera.m_vRotCenter = vector3df(0, 0, 0);
	// A wall across x = 200 (from the centre raised by 100 toward any eye beyond it).
	camera.SetObstacleTest(
		[](const vector3df& from, const vector3df& to, vector3df& hit) {
			// The product is negative only when the ends lie on opposite sides of the wall; a
			// segment that just touches it does not count.
			if ((from.X - 200.0f) * (to.X - 200.0f) >= 0.0f)
				return false;
			const float t = (200.0f - from.X) / (to.X - from.X);
			hit = from + (to - from) * t;
			return true;
		},
		100.0f);
	camera.SetPos(vector3df(400, 0, 100));
	camera.m_vDestPos = camera.GetPos();
	camera.SetTargetPosImmediatly(vector3df(0, 0, 100));
	camera.Update(16.0f);
	// The segment from (0, 0, 100) to x 400 meets the wall at 200, and the eye stops 30 short of
	// that.
	expectBattleNear(vector3df(170, 0, 100), camera.GetPos(), 0.01f);
	expectBattleNear(vector3df(-1, 0, 0), camera.GetFrontVec(), 0.001f);

	// Clear of the wall it is left where it glides.
	camera.SetPos(vector3df(150, 0, 100));
	camera.m_vDestPos = camera.GetPos();
	camera.Update(16.0f);
	expectBattleNear(vector3df(150, 0, 100), camera.GetPos(), 0.01f);

	// Without a test nothing is in the way.
	camera.SetObstacleTest(CBattleCamera::ObstacleTest(), 0.0f);
	camera.SetPos(vector3df(400, 0, 100));
	camera.m_vDestPos = camera.GetPos();
	camera.Update(16.0f);
	expectBattleNear(vector3df(400, 0, 100), camera.GetPos(), 0.01f);
}

namespace
{

//! Where the segment first enters the box, if it does (slabs).
bool battleSegmentHitsBox(const vector3df& from, const vector3df& to, const pelune::core::aabbox3df& box, vector3df& hit)
{
	// Both are fractions of the segment. Starting from 0 and 1 keeps hits before its start or past
	// its end out, and a start inside the box gives the start itself as the hit.
	float enter = 0.0f, leave = 1.0f;
	const float a[3] = {from.X, from.Y, from.Z}, b[3] = {to.X, to.Y, to.Z};
	const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
	const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	for (int i = 0; i < 3; ++i)
	{
		const float d = b[i] - a[i];
		// A segment parallel to these two faces would divide by zero. It misses if it runs outside
		// them and otherwise sets no limit on this axis.
		if (d == 0.0f)
		{
			if (a[i] < lo[i] || a[i] > hi[i])
				return false;
			continue;
		}
		// From (0, 100, 50) to (400, 100, 50) against x 250 to 300 gives 0.625 and 0.75, so the
		// hit is at x 250. Going the other way the far face is met first, hence the swap.
		float t0 = (lo[i] - a[i]) / d, t1 = (hi[i] - a[i]) / d;
		if (t0 > t1)
			std::swap(t0, t1);
		enter = std::max(enter, t0);
		leave = std::min(leave, t1);
		// Equal values pass, so touching an edge counts as a hit.
		if (enter > leave)
			return false;
	}
	hit = from + (to - from) * enter;
	return true;
}

} // namespace

TEST(BattleCamera, TheEyeComesInUntilEveryBodyIsInSightAndStaysOutOfThem)
{
	CBattleCamera camera;
	camera.m_vRotCenter = vector3df(0, 0, 0);
	// A crown beside the line to the centre, in front of the body at y 100.
	const pelune::core::aabbox3df crown(vector3df(250, 80, 0), vector3df(300, 140, 400));
	std::vector<pelune::core::aabbox3df> bodies = {{vector3df(-20, 80, 0), vector3df(20, 120, 100)}};
	// Both lambdas capture by reference: a body added to the list later is seen by the next
	// update, and crown and bodies must live as long as the camera uses them.
	camera.SetObstacleTest(
		[&crown](const vector3df& from, const vector3df& to, vector3df& hit) {
			return battleSegmentHitsBox(from, to, crown, hit);
		},
		100.0f, [&bodies](std::vector<pelune::core::aabbox3df>& out) { out = bodies; });
	// Eye and destination get the same point, so any move after the update comes from the sight
	// and body checks and not from the glide.
	const auto place = [&camera](const vector3df& at) {
		camera.SetPos(at);
		camera.m_vDestPos = at;
		camera.SetTargetPosImmediatly(vector3df(0, 0, 100));
		camera.Update(16.0f);
	};
	vector3df hit;
	// The line from the raised centre passes the crown at y 62.5 to 75, below its edge at 80. Only
	// the line to the body, at y 100 all the way, is blocked, so the body check alone must move
	// the eye.
	place(vector3df(400, 100, 50));
	EXPECT_FALSE(battleSegmentHitsBox(bodies[0].getCenter(), camera.GetPos(), crown, hit))
		<< "the body is in sight from " << camera.GetPos().X << ", " << camera.GetPos().Y;
	// From x 325 in the crown still hides it, from x 300 in it does not.
	EXPECT_GT(camera.GetPos().X, 295.0f) << "no nearer than it must";
	// On the way towards (0, 0, 100) an eye at x 325 has y 81.25 and its line to the body still
	// cuts the crown at y 85.6. At x 300 it has y 75 and the line passes at 79.2, just under 80.
	EXPECT_LT(camera.GetPos().X, 325.0f);

	// An eye that would stand in a body rises over it.
	bodies.push_back({vector3df(280, -40, 0), vector3df(340, 40, 150)});
	place(vector3df(310, 0, 60));
	// The new body's top is at 150, and the eye must clear it by 30.
	EXPECT_GE(camera.GetPos().Z, 180.0f);
	EXPECT_FALSE(battleSegmentHitsBox(bodies[0].getCenter(), camera.GetPos(), crown, hit));

	// In plain sight, nothing moves it.
	place(vector3df(150, 0, 200));
	expectBattleNear(vector3df(150, 0, 200), camera.GetPos(), 0.01f);
}

// A shot test that frames the fighters only from eyes with x at most 100 looking at the origin's
// side, over a level with nothing solid.
namespace
{

void battleFramedOnlyNear(CBattleCamera& camera)
{
	// The last callback returns 0 for a view that frames the fighters. The obstacle test never
	// reports a hit, so framing alone can hold the eye back.
	camera.SetObstacleTest([](const vector3df&, const vector3df&, vector3df&) { return false; }, 100.0f,
		CBattleCamera::BodyList(),
		[](const vector3df& eye, const vector3df&) { return eye.X <= 100.0f ? 0 : 1; });
}

} // namespace

TEST(BattleCamera, AGlideTowardsAViewThatLeavesFightersOutStaysWhereItFramedThem)
{
	CBattleCamera camera;
	battleFramedOnlyNear(camera);
	camera.SetPos(vector3df(100, 0, 100));
	camera.SetTargetPosImmediatly(vector3df(0, 0, 0));
	// The first step would be 4% of 900, to x 136, which is past 100 and not framed.
	camera.m_vDestPos = vector3df(1000, 0, 100);
	for (int i = 0; i < 10; ++i)
		camera.Update(16.0f);
	expectBattleNear(vector3df(100, 0, 100), camera.GetPos(), 0.01f);

	// Towards a framed destination it glides on.
	camera.m_vDestPos = vector3df(0, 0, 100);
	camera.Update(16.0f);
	expectBattleNear(vector3df(96, 0, 100), camera.GetPos(), 0.01f);
}

TEST(BattleCamera, KeepFramedCutsToWhereTheDestinationMovedSinceTheUpdate)
{
	CBattleCamera camera;
	battleFramedOnlyNear(camera);
	camera.SetPos(vector3df(500, 0, 100));
	camera.m_vDestPos = vector3df(800, 0, 100);
	camera.SetTargetPosImmediatly(vector3df(0, 0, 0));
	camera.Update(16.0f);
	// Eye and destination both lie past 100, so there was no framed view to keep. The check makes
	// sure KeepFramed has something to do.
	ASSERT_GT(camera.GetPos().X, 100.0f) << "nothing frames them on the way to 800";

	// The destination moves to a framed place after the update: the eye goes ahead on its way
	// there until the frame drawn is framed.
	camera.m_vDestPos = vector3df(50, 0, 100);
	// At 4% per update the glide would need over fifty updates to come in from 500 to 100;
	// KeepFramed covers that way in one call.
	EXPECT_TRUE(camera.KeepFramed());
	EXPECT_LE(camera.GetPos().X, 100.0f);
	EXPECT_GE(camera.GetPos().X, 50.0f);
}

TEST(BattleCamera, AFramedPlaceIsTheNearestDrawnBackOrRaisedViewThatFramesEveryone)
{
	CBattleCamera camera;
	vector3df place;
	// Without a shot test every place frames them.
	EXPECT_TRUE(camera.FramedPlace(vector3df(300, 0, 0), vector3df(0, 0, 0), place));
	expectBattleNear(vector3df(300, 0, 0), place);

	// Framed only from 500 or more away: the eye draws back along the way it looks, no farther
	// than it must (the reach is searched in steps of 100).
	int out = 0;
	camera.SetObstacleTest([](const vector3df&, const vector3df&, vector3df&) { return false; }, 0.0f,
		CBattleCamera::BodyList(), [&out](const vector3df& eye, const vector3df& target) {
			// 499 leaves room for rounding: the step to 400 fails and the one to 500 passes.
			return eye.getDistanceFrom(target) >= 499.0f && out == 0 ? 0 : 1;
		});
	ASSERT_TRUE(camera.FramedPlace(vector3df(300, 0, 0), vector3df(0, 0, 0), place));
	expectBattleNear(vector3df(500, 0, 0), place, 0.01f);

	// Framed from high up only: the eye rises about the look point.
	camera.SetObstacleTest([](const vector3df&, const vector3df&, vector3df&) { return false; }, 0.0f,
		CBattleCamera::BodyList(), [](const vector3df& eye, const vector3df&) { return eye.Z > 200.0f ? 0 : 1; });
	// 500 * sin 20 is 171 and too low, 600 * sin 20 is 205 and enough. That place lies about 215
	// from the one asked for, against 259 for 30 degrees at distance 500.
	ASSERT_TRUE(camera.FramedPlace(vector3df(500, 0, 0), vector3df(0, 0, 0), place));
	EXPECT_GT(place.Z, 200.0f);
	// Raised 20 degrees and drawn back 100 lies nearer than raised 30 degrees where it stood.
	EXPECT_NEAR(600.0f, place.getLength(), 0.5f);
	EXPECT_NEAR(20.0f, std::asin(place.Z / place.getLength()) * 57.29578f, 0.1f);

	// Framed nowhere within reach: none.
	out = 1;
	camera.SetObstacleTest([](const vector3df&, const vector3df&, vector3df&) { return false; }, 0.0f,
		CBattleCamera::BodyList(), [&out](const vector3df&, const vector3df&) { return out; });
	// Every view returns 1, so the search has to run out and report false.
	EXPECT_FALSE(camera.FramedPlace(vector3df(300, 0, 0), vector3df(0, 0, 0), place));

	// A place behind something solid does not count.
	camera.SetObstacleTest(
		[](const vector3df& from, const vector3df& to, vector3df& hit) {
			if ((from.X - 400.0f) * (to.X - 400.0f) >= 0.0f)
				return false;
			hit = from + (to - from) * ((400.0f - from.X) / (to.X - from.X));
			return true;
		},
		0.0f, CBattleCamera::BodyList(), [](const vector3df& eye, const vector3df& target) {
			return eye.getDistanceFrom(target) >= 299.0f ? 0 : 1;
		});
	// Drawing back twice by 100 gives x 300, far enough for the shot test and still in front of
	// the wall at 400.
	ASSERT_TRUE(camera.FramedPlace(vector3df(100, 0, 0), vector3df(0, 0, 0), place));
	EXPECT_LT(place.X, 400.0f);
	EXPECT_GE(place.getLength(), 299.0f);
}
