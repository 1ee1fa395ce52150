#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/CBoundCamera.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"

using pelune::core::vector3df;

namespace
{

void expectFollowNear(const vector3df& expected, const vector3df& actual, float tolerance = 1e-3f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

// A square plane through the four corners, as two triangles: a wall of the level, of navigation
// group 1 (a face of none is a prop's fence), or with tag 0 a fence.
void addFollowQuad(std::vector<COctree::_Triangle>& ts, const vector3df& a, const vector3df& b, const vector3df& c,
                   const vector3df& d, unsigned char tag = 1)
{
	ts.push_back(COctree::_Triangle{a, b, c, tag});
	ts.push_back(COctree::_Triangle{c, d, a, tag});
}

// Looks at the origin from -y (the eye on the -y side) at the distance.
void placeFollowCamera(CBoundCamera& camera, float distance, const vector3df& offset)
{
	camera.SetFollowTargetOffset(offset);
	camera.SetTargetPos_Immediate(vector3df(0, 0, 0));
	camera.SetViewDirection_Immediate(vector3df(0, -1, 0));
	camera.SetViewDistance_Immediate(distance);
}

} // namespace

TEST(FollowCamera, StartsWithItsConstructionValues)
{
	CBoundCamera camera;
	EXPECT_EQ(CCustomCamera::ECK_FOLLOW, camera.GetKind());
	EXPECT_TRUE(camera.IsChanged());
	EXPECT_TRUE(camera.IsDistanceEasing());
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetLookPoint());
	EXPECT_EQ(vector3df(0, 0, 1), CBoundCamera::vAxisZ);
}

TEST(FollowCamera, ViewDistanceStaysWithinItsRange)
{
	struct Case
	{
		int op; // 0 add, 1 set, 2 set immediately
		float start;
		float value;
		float wanted;
		float current;
	};
	const Case cases[] = {
		{0, 400, -1000, 150, 400}, {0, 400, 5000, 2000, 400}, {0, 400, 100, 500, 400},
		{1, 400, 100, 150, 150},   {1, 400, 5000, 5000, 5000}, {2, 400, 50, 50, 50},
	};
	for (const Case& c : cases)
	{
		CBoundCamera camera;
		camera.SetViewDistance_Immediate(c.start);
		if (c.op == 0)
			camera.AddViewDistance(c.value);
		else if (c.op == 1)
			camera.SetViewDistance(c.value);
		else
			camera.SetViewDistance_Immediate(c.value);
		SCOPED_TRACE(c.value);
		EXPECT_FLOAT_EQ(c.wanted, camera.GetWantedDistance());
		EXPECT_FLOAT_EQ(c.current, camera.GetCurrentDistance());
	}
}

TEST(FollowCamera, SideShiftConvergesOnlyOverChangedUpdates)
{
	CBoundCamera camera;
	placeFollowCamera(camera, 1000, vector3df(120, 0, 30));
	// The eye starts on the look point: no side shift yet; at this distance the height shift
	// holds whole and smooths in at once.
	camera.Update(nullptr);
	EXPECT_EQ(0.0f, camera.GetSmoothedOffset().X);
	EXPECT_FLOAT_EQ(6.0f, camera.GetSmoothedOffset().Z);
	camera.OnChanged();
	camera.Update(nullptr);
	EXPECT_NEAR(24.0f, camera.GetSmoothedOffset().X, 0.5f);

	const vector3df held = camera.GetSmoothedOffset();
	camera.SetTargetPos(vector3df(0, 0, 0)); // the same target changes nothing
	camera.Update(nullptr);
	EXPECT_EQ(held, camera.GetSmoothedOffset());
	camera.SetTargetPos(vector3df(0, 0, 1));
	EXPECT_TRUE(camera.IsChanged());
	camera.SetTargetPos(vector3df(0, 0, 0));

	for (int i = 0; i < 80; ++i)
	{
		camera.OnChanged();
		camera.Update(nullptr);
	}
	// The side vector of the direction (0, -1, 0) is +x; z lifts the look point.
	expectFollowNear(vector3df(120, 0, 30), camera.GetLookPoint(), 0.05f);
}

TEST(FollowCamera, ANearEyeShrinksTheSideShiftWithTheCubeOfItsDistance)
{
	CBoundCamera camera;
	placeFollowCamera(camera, 300, vector3df(120, 0, 0));
	for (int i = 0; i < 150; ++i)
	{
		camera.OnChanged();
		camera.Update(nullptr);
	}
	EXPECT_NEAR(25.92f, camera.GetSmoothedOffset().X, 0.05f);
}

TEST(FollowCamera, WithoutAWorldTheEyeEasesBehindTheLookPoint)
{
	CBoundCamera camera;
	placeFollowCamera(camera, 300, vector3df(0, 0, 0));
	camera.Update(nullptr);
	expectFollowNear(vector3df(0, -240, 0), camera.GetPos());
	expectFollowNear(vector3df(0, 1, 0), camera.GetFrontVec());
	expectFollowNear(vector3df(1, 0, 0), camera.GetRightVec());
	expectFollowNear(vector3df(0, 0, 1), camera.GetUpVec());
	EXPECT_EQ(vector3df(0, 0, 0), camera.GetWallNormal());
	EXPECT_FALSE(camera.IsChanged());

	// Out by 10 % of the gap, in by half of it.
	camera.AddViewDistance(700);
	camera.Update(nullptr);
	EXPECT_FLOAT_EQ(370.0f, camera.GetCurrentDistance());
	// In by half of it, towards no nearer than 280, where the whole figure still shows.
	camera.AddViewDistance(-850);
	camera.Update(nullptr);
	EXPECT_FLOAT_EQ(325.0f, camera.GetCurrentDistance());
}

TEST(FollowCamera, DirectionTurnsAboutRightThenZAndEasesHalfway)
{
	CBoundCamera camera;
	placeFollowCamera(camera, 300, vector3df(0, 0, 0));
	camera.Update(nullptr);
	camera.AddDirectionValue(3.14159265f / 2, 0);
	// Turned a quarter about Z, from level; a drag never leaves the view below its lowest pitch.
	const float lowest = 0.1745f;
	const vector3df turned(-std::cos(lowest), 0, std::sin(lowest));
	expectFollowNear(turned, camera.GetWantedDirection(), 1e-5f);
	camera.Update(nullptr);
	expectFollowNear((vector3df(0, -1, 0) + turned).normalize(), camera.GetCurrentDirection(), 1e-5f);

	CBoundCamera tilted;
	placeFollowCamera(tilted, 300, vector3df(0, 0, 0));
	tilted.Update(nullptr);
	tilted.AddDirectionValue(0, 3.14159265f / 2);
	expectFollowNear(vector3df(0, 0, 1), tilted.GetWantedDirection(), 1e-5f);
}

TEST(FollowCamera, AWallBehindTheLookPointHoldsTheEyeInFrontOfItAndTheViewRisesForRoom)
{
	std::vector<COctree::_Triangle> ts;
	addFollowQuad(ts, vector3df(-2000, -60, -2000), vector3df(2000, -60, -2000), vector3df(2000, -60, 2000),
	              vector3df(-2000, -60, 2000));
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));

	CBoundCamera camera;
	placeFollowCamera(camera, 300, vector3df(0, 0, 0));
	// The view rises 15 degrees a frame, up to 45: the eye holds 50 short of the wall along it.
	camera.Update(&world);
	EXPECT_NEAR(60.0f / std::cos(0.2618f) - 50.0f, camera.GetCurrentDistance(), 0.05f);
	EXPECT_FALSE(camera.IsDistanceEasing());
	EXPECT_NEAR(1.0f, std::fabs(camera.GetWallNormal().Y), 1e-5f);
	for (int i = 0; i < 5; ++i)
		camera.Update(&world);
	EXPECT_NEAR(60.0f / std::cos(0.7854f) - 50.0f, camera.GetCurrentDistance(), 0.05f);
	EXPECT_NEAR(1.0f, std::fabs(camera.GetWallNormal().Y), 1e-5f);
	EXPECT_GT(camera.GetPos().Y, -60.0f);
	EXPECT_GT(camera.GetPos().Z, 0.0f);
	// The frame looks between the look point and the eased direction: this near the look point
	// its line swings with every step, and the view leans to the direction that turns smoothly.
	const vector3df toLook = (camera.GetLookPoint() - camera.GetPos()).normalize();
	const vector3df eased = (-camera.GetCurrentDirection()).normalize();
	const vector3df front = vector3df(camera.GetFrontVec()).normalize();
	const auto angle = [](const vector3df& a, const vector3df& b) { return std::acos(std::min(1.0f, std::max(-1.0f, a.dotProduct(b)))); };
	EXPECT_NEAR(angle(toLook, eased), angle(front, toLook) + angle(front, eased), 1e-3f);
	EXPECT_GT(front.dotProduct(toLook), 0.0f);
}

// A wall whose top the look point sees over but which hides the body below it (the eye looks
// down at the body from behind a cave's wall): the eye comes in until the body's line is clear.
TEST(FollowCamera, AWallThatHidesTheBodyBelowTheLookPointHoldsTheEyeInFrontOfIt)
{
	std::vector<COctree::_Triangle> ts;
	addFollowQuad(ts, vector3df(-2000, -200, -2000), vector3df(2000, -200, -2000), vector3df(2000, -200, 40),
	              vector3df(-2000, -200, 40));
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
	const vector3df body(0, 0, -160);
	for (const bool withBody : {false, true})
	{
		CBoundCamera camera;
		camera.SetFollowTargetOffset(vector3df(0, 0, 0));
		camera.SetTargetPos_Immediate(vector3df(0, 0, 0));
		camera.SetViewDirection_Immediate(vector3df(0, -0.96f, 0.29f).normalize());
		camera.SetViewDistance_Immediate(600);
		if (withBody)
			camera.SetBodyPos(body);
		for (int i = 0; i < 40; ++i)
		{
			camera.OnChanged();
			camera.Update(&world);
		}
		if (!withBody)
		{
			EXPECT_NEAR(600.0f, camera.GetCurrentDistance(), 1.0f) << "the look point's line is clear";
			continue;
		}
		EXPECT_LT(camera.GetCurrentDistance(), 239.0f);
		EXPECT_GT(camera.GetCurrentDistance(), 100.0f) << "no closer than the wall asks";
		const vector3df span = camera.GetPos() - body;
		vector3df hit;
		EXPECT_FALSE(world.GetRayCollisionResult(body, vector3df(span).normalize(), hit, span.getLength(), nullptr,
		                                         nullptr, nullptr, nullptr))
		    << "the body is in sight from " << camera.GetPos().Y << ", " << camera.GetPos().Z;
		// It holds there.
		const float held = camera.GetCurrentDistance();
		camera.Update(&world);
		EXPECT_NEAR(held, camera.GetCurrentDistance(), 0.5f);
	}
}

TEST(FollowCamera, AWallBesideTheTargetPullsTheLookPointEightyUnitsShort)
{
	std::vector<COctree::_Triangle> ts;
	addFollowQuad(ts, vector3df(100, -2000, -2000), vector3df(100, 2000, -2000), vector3df(100, 2000, 2000),
	              vector3df(100, -2000, 2000));
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));

	CBoundCamera camera;
	placeFollowCamera(camera, 1000, vector3df(120, 0, 0));
	for (int i = 0; i < 40; ++i)
	{
		camera.OnChanged();
		camera.Update(&world);
	}
	EXPECT_GT(camera.GetSmoothedOffset().X, 100.0f);
	expectFollowNear(vector3df(20, 0, 0), camera.GetLookPoint());
}

// With no side shift the look point lies on the target and gives the pull-in no direction.
TEST(FollowCamera, ALookPointOnTheTargetIsNotPulledIn)
{
	std::vector<COctree::_Triangle> ts;
	addFollowQuad(ts, vector3df(-2000, -2000, 0), vector3df(2000, -2000, 0), vector3df(2000, 2000, 0),
	              vector3df(-2000, 2000, 0));
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));

	CBoundCamera camera;
	placeFollowCamera(camera, 300, vector3df(0, 0, 0));
	for (int i = 0; i < 3; ++i)
	{
		camera.Update(&world);
		EXPECT_EQ(vector3df(0, 0, 0), camera.GetLookPoint());
		EXPECT_TRUE(std::isfinite(camera.GetPos().Y));
	}
}

TEST(FollowCamera, AnEyeBlockBehindTheLookPointHoldsTheEyeInFrontOfItAndOneAroundItIsPassed)
{
	// A tree's box 200 to 400 behind the look point (the eye stands on -y), and one round it.
	// The eye holds 70 off a block besides its gap of 50, also off one that the line only passes
	// 40 from, and the view rises to 45 degrees for room: the ray meets the grown block's face
	// 130 out at 130 / cos 45, 50 short of it, but a tree holds the eye no nearer than a body's
	// length and a half, 302; one 200 aside is passed.
	struct Case
	{
		pelune::core::aabbox3df block;
		float distance;
	} cases[] = {
		{pelune::core::aabbox3df(vector3df(-80, -400, -80), vector3df(80, -200, 80)), 302.4f},
		{pelune::core::aabbox3df(vector3df(-80, -100, -80), vector3df(80, 100, 80)), 600.0f},
		{pelune::core::aabbox3df(vector3df(40, -400, -80), vector3df(200, -200, 80)), 302.4f},
		{pelune::core::aabbox3df(vector3df(200, -400, -80), vector3df(360, -200, 80)), 600.0f},
	};
	for (const Case& c : cases)
	{
		CBoundCamera camera;
		placeFollowCamera(camera, 600, vector3df(0, 0, 0));
		camera.SetEyeBlocks({c.block});
		for (int i = 0; i < 30; ++i)
			camera.Update(nullptr);
		EXPECT_NEAR(c.distance, camera.GetCurrentDistance(), 1.0f) << c.block.MinEdge.X << " " << c.block.MinEdge.Y;
		EXPECT_FALSE(c.block.isPointInside(camera.GetPos()) && c.distance < 600.0f);
	}
}

TEST(FollowCamera, AVillagersBodyBehindTheLookPointKeepsOffTheLineToHimUntilHeWalksOn)
{
	// A villager's body 260 to 340 behind the look point, a crown's block far aside.
	const pelune::core::aabbox3df body(vector3df(-40, -340, -80), vector3df(40, -260, 80));
	const pelune::core::aabbox3df aside(vector3df(2000, -80, -80), vector3df(2160, 80, 80));
	CBoundCamera camera;
	placeFollowCamera(camera, 600, vector3df(0, 0, 0));
	camera.SetEyeBlocks({aside});
	camera.SetEyeBodies({body});
	for (int i = 0; i < 30; ++i)
		camera.Update(nullptr);
	EXPECT_FALSE(body.isPointInside(camera.GetPos()));
	EXPECT_FALSE(body.intersectsWithLine(camera.GetPos(), camera.GetLookPoint()))
	    << "the eye at " << camera.GetPos().X << ", " << camera.GetPos().Y << ", " << camera.GetPos().Z;
	EXPECT_EQ(1u, camera.GetEyeBlocks().size());
	// He walks on: the eye eases back out behind the look point.
	camera.SetEyeBodies({});
	for (int i = 0; i < 90; ++i)
		camera.Update(nullptr);
	EXPECT_NEAR(600.0f, camera.GetCurrentDistance(), 5.0f);
	EXPECT_LT(camera.GetPos().Y, -500.0f);
}

// A prop's fence (a face of no navigation group: a trunk's, a post's) or a tree's block behind the
// look point holds the eye before it no nearer than a body's length and a half, 302; a wall, and a
// block reaching high above one, brings it in all the way.
TEST(FollowCamera, OnlyAWallBringsTheEyeNearerThanABodyAndAHalf)
{
	struct Case
	{
		const char* name;
		unsigned char tag;
		bool block;
		float height;
		float least, most;
	} cases[] = {
		{"a wall", 1, false, 0.0f, 0.0f, 170.0f},
		{"a prop's fence", 0, false, 0.0f, 269.0f, 600.0f},
		{"a tree's block", 0, true, 150.0f, 269.0f, 600.0f},
		{"a wall's block", 0, true, 4000.0f, 0.0f, 240.0f},
	};
	for (const Case& c : cases)
	{
		std::vector<COctree::_Triangle> ts;
		addFollowQuad(ts, vector3df(-2000, -5000, -10), vector3df(2000, -5000, -10), vector3df(2000, 5000, -10),
		              vector3df(-2000, 5000, -10));
		if (!c.block)
			addFollowQuad(ts, vector3df(-100, -150, -100), vector3df(100, -150, -100), vector3df(100, -150, 400),
			              vector3df(-100, -150, 400), c.tag);
		CPhysicalWorld world;
		world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
		CBoundCamera camera;
		placeFollowCamera(camera, 600, vector3df(0, 0, 0));
		if (c.block)
			camera.SetEyeBlocks({pelune::core::aabbox3df(vector3df(-100, -400, 0), vector3df(100, -200, c.height))});
		for (int i = 0; i < 10; ++i)
			camera.Update(&world);
		EXPECT_GE(camera.GetCurrentDistance(), c.least) << c.name;
		EXPECT_LE(camera.GetCurrentDistance(), c.most) << c.name;
	}
}
