/*
 * Checks how CMovement carries out its orders: walking, turning, being pushed, arriving and
 * finding a place to talk to an NPC. The tests give a mover its position and facing, issue an
 * order, step UpdateMovement with an elapsed time and a battle flag, and read the public fields
 * back. An unfinished walk yields a velocity but leaves m_vPos alone, so a test that needs the
 * mover further along writes the position itself. The talk-position tests also need a collision
 * world, which is registered statically for CMovement rather than per mover, so one
 * MovementWorldScope must end before the next begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/actors/CMovement.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"

using namespace pelune;
using core::vector3df;

namespace
{
// Splits the quad along its a-c diagonal. Both triangles keep the order of the corners, so they
// face the same way and the caller picks the side by the order it passes.
void movementQuad(std::vector<COctree::_Triangle>& ts, const vector3df& a, const vector3df& b, const vector3df& c,
                  const vector3df& d)
{
	ts.push_back(COctree::_Triangle{a, b, c, 0});
	ts.push_back(COctree::_Triangle{a, c, d, 0});
}

//! A floor at height z over [x0, x1] x [y0, y1], facing up.
void movementFloor(std::vector<COctree::_Triangle>& ts, float x0, float y0, float x1, float y1, float z)
{
	// Clockwise seen from above: the collision world's normal points up.
	movementQuad(ts, vector3df(x0, y0, z), vector3df(x0, y1, z), vector3df(x1, y1, z), vector3df(x1, y0, z));
}

//! Registers a collision world for the talk-position search and removes it again.
class MovementWorldScope
{
public:
	explicit MovementWorldScope(const std::vector<COctree::_Triangle>& ts)
	{
		// An empty list still registers a world, only one without geometry: the pit test uses this
		// to have no ground at all.
		if (!ts.empty())
			m_world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
		CMovement::SetPhysicalWorld(&m_world);
	}
	// The destructor body runs before m_world is destroyed, so CMovement never keeps a pointer to
	// a dead world. It resets to null, not to an earlier world, so scopes must not be nested.
	~MovementWorldScope() { CMovement::SetPhysicalWorld(nullptr); }

private:
	CPhysicalWorld m_world;
};

void expectMovementNear(const vector3df& want, const vector3df& got, float tolerance = 1e-3f)
{
	EXPECT_NEAR(want.X, got.X, tolerance);
	EXPECT_NEAR(want.Y, got.Y, tolerance);
	EXPECT_NEAR(want.Z, got.Z, tolerance);
}

//! Records the owner hooks.
class MovementOwner : public CMovement
{
public:
	int m_nBattleArrivals = 0;
	bool m_bWalkingBack = false;

protected:
	// Counting rather than setting a flag lets a test tell one arrival call from a repeated one.
	void OnArriveInBattle() override { ++m_nBattleArrivals; }
	bool IsWalkingBackInBattle() const override { return m_bWalkingBack; }
};

// Turns p by 27 degrees counterclockwise about the centre in the XY plane and takes the height
// from the caller. For example (200, 0) about the origin becomes about (178.2, 90.8).
vector3df movementRotated(const vector3df& p, const vector3df& centre, float z)
{
	const double a = 27.0 * 3.14159265358979323846 / 180.0;
	const double dx = p.X - centre.X;
	const double dy = p.Y - centre.Y;
	return vector3df(static_cast<float>(centre.X + std::cos(a) * dx - std::sin(a) * dy),
	                 static_cast<float>(centre.Y + std::sin(a) * dx + std::cos(a) * dy), z);
}
} // namespace

TEST(Movement, ConstructionHasTheDocumentedDefaults)
{
	CMovement m;
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_STOP), m.m_uMoveMode);
	EXPECT_FLOAT_EQ(1.0f, m.m_fSpeed);
	EXPECT_FLOAT_EQ(1.0f, m.m_fBaseSpeed);
	EXPECT_FLOAT_EQ(1.0f, m.m_fSpeedRatio);
	EXPECT_FLOAT_EQ(0.4f, m.m_fTurnRate);
	EXPECT_FLOAT_EQ(0.0f, m.m_fScriptSpeed);
	EXPECT_EQ(0u, m.m_uCharFlags);
	EXPECT_EQ(vector3df(0, 0, 0), m.m_vPos);
	// A new mover has no facing at all, which is why the talk-position test can use a fresh one as
	// its case without a direction.
	EXPECT_EQ(vector3df(0, 0, 0), m.m_vDir);
}

TEST(Movement, EachOperationSetsAndKeepsItsModeBits)
{
	struct Case
	{
		const char* name;
		void (*apply)(CMovement&);
		u32 expected;
	};
	const vector3df p(5, 6, 7);
	// The lambdas must convert to plain function pointers and so cannot capture; a static is
	// reachable from them without a capture.
	static vector3df s_p;
	s_p = p;
	const Case cases[] = {
	    {"SetPos", [](CMovement& m) { m.SetPos(s_p); }, 0x11},
	    {"SetDir", [](CMovement& m) { m.SetDir(s_p); }, 0x09},
	    {"MoveTo", [](CMovement& m) { m.MoveTo(s_p, true); }, 0x04},
	    {"MoveToKeepDir", [](CMovement& m) { m.MoveToKeepDir(s_p, true); }, 0x08},
	    {"DirTo", [](CMovement& m) { m.DirTo(s_p); }, 0x11},
	    {"SetPosAdd", [](CMovement& m) { m.SetPosAdd(s_p); }, 0x02},
	    {"StopMove", [](CMovement& m) { m.StopMove(); }, 0x01},
	    {"SetMoveStop", [](CMovement& m) { m.SetMoveStop(s_p); }, 0x01},
	};
	for (const Case& c : cases)
	{
		CMovement m;
		m.m_vPos = vector3df(1, 1, 1);
		// Starting with all five low bits set makes the expected value show which bits an
		// operation clears: SetPos ends at 0x11, so 0x02, 0x04 and 0x08 are gone.
		m.m_uMoveMode = 0x1F;
		c.apply(m);
		EXPECT_EQ(c.expected, m.m_uMoveMode) << c.name;
	}

	CMovement placed;
	placed.MoveTo(vector3df(100, 0, 0), false);
	// Placing the mover also overwrites the target, so the earlier walk to (100, 0, 0) leaves no
	// goal behind.
	placed.SetPos(p);
	EXPECT_EQ(p, placed.m_vPos);
	EXPECT_EQ(p, placed.m_vTargetPos);

	CMovement stopped;
	stopped.m_vPos = vector3df(1, 2, 3);
	// Of 0x21 only 0x20 is cleared by SetMoveStop, and 0x01 stays. The point passed in becomes the
	// target while the position is kept.
	stopped.m_uCharFlags = 0x21;
	stopped.SetMoveStop(p);
	EXPECT_EQ(p, stopped.m_vTargetPos);
	EXPECT_EQ(vector3df(1, 2, 3), stopped.m_vPos);
	EXPECT_EQ(0x01u, stopped.m_uCharFlags);
}

TEST(Movement, AWalkAtSpeedOneAddsThreePointThreeAndCapsAtSixteenPointFive)
{
	CMovement m;
	m.MoveTo(vector3df(1000, 0, 50), false);
	EXPECT_EQ(0u, m.UpdateMovement(33, false));
	expectMovementNear(vector3df(3.3f, 0, 0), m.m_vMoveVelocity);
	for (int i = 0; i < 4; ++i)
		m.UpdateMovement(33, false);
	// Five updates of 3.3 make 16.5, half of the elapsed 33. The sixth update below adds nothing
	// more, and the target's height of 50 never enters the velocity.
	expectMovementNear(vector3df(16.5f, 0, 0), m.m_vMoveVelocity);
	m.UpdateMovement(33, false);
	EXPECT_NEAR(16.5f, m.m_vMoveVelocity.getLength(), 1e-4f);
	// The facing turned toward the walk.
	expectMovementNear(vector3df(1, 0, 0), m.m_vDir);
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_TO_TARGET), m.m_uMoveMode);
}

TEST(Movement, ArrivalIsExactWithinOneFramesStep)
{
	struct Case
	{
		float distance;
		u32 result;
	};
	// At speed 1 an elapsed 33 reaches 33 units: that distance still arrives and 33.05 does not.
	// Zero covers a target straight above the mover, where the walk has no level direction.
	const Case cases[] = {{33.0f, CMovement::MOVE_RESULT_ARRIVED}, {32.0f, CMovement::MOVE_RESULT_ARRIVED},
	                      {0.0f, CMovement::MOVE_RESULT_ARRIVED}, {33.05f, 0u}};
	for (const Case& c : cases)
	{
		CMovement m;
		m.SetPos(vector3df(10, 20, 0));
		// The target lies 40 higher, so the straight distance in the first case is about 51.9.
		// That it arrives shows the distance is measured in the XY plane only.
		const vector3df target(10.0f, 20.0f + c.distance, 40.0f);
		m.MoveTo(target, false);
		EXPECT_EQ(c.result, m.UpdateMovement(33, false)) << c.distance;
		if (c.result)
		{
			EXPECT_EQ(target, m.m_vPos) << "all three components";
			EXPECT_EQ(static_cast<u32>(CMovement::MOVE_STOP), m.m_uMoveMode);
		}
		else
			EXPECT_EQ(vector3df(10, 20, 0), m.m_vPos);
	}
}

TEST(Movement, TheScriptedSpeedDrivesAScriptedMoveAndBlocksPushes)
{
	CMovement m;
	m.m_uCharFlags = CMovement::CHAR_FLAG_SCRIPT_MOVE;
	// By the rule of a tenth of speed times time, 3 over 10 gives the 3.0 expected below; the
	// untouched m_fSpeed of 1 would give 1.0.
	m.m_fScriptSpeed = 3.0f;
	m.MoveTo(vector3df(0, 1000, 0), false);
	m.UpdateMovement(10, false);
	expectMovementNear(vector3df(0, 3.0f, 0), m.m_vMoveVelocity);

	m.SetPosAdd(vector3df(5, 0, 0));
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_TO_TARGET), m.m_uMoveMode);
	EXPECT_EQ(vector3df(0, 0, 0), m.m_vPushDir);
}

TEST(Movement, APushLastsOneFrameThenEndsWithItsResult)
{
	CMovement m;
	m.m_vDir = vector3df(0, 1, 0);
	// The 9 in Z is dropped from the push. The first update turns the push into velocity, clears
	// m_vPushDir and swings the facing from +Y towards +X; the end is reported only by the second.
	m.SetPosAdd(vector3df(4, 0, 9));
	EXPECT_EQ(0u, m.UpdateMovement(20, false));
	expectMovementNear(vector3df(2.0f, 0, 0), m.m_vMoveVelocity);
	EXPECT_EQ(vector3df(0, 0, 0), m.m_vPushDir);
	EXPECT_GT(m.m_vDir.X, 0.0f);
	EXPECT_NEAR(1.0f, m.m_vDir.getLength(), 1e-5f);

	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_RESULT_PUSH_END), m.UpdateMovement(20, false));
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_STOP), m.m_uMoveMode);
	// Idle: the velocity halves.
	m.m_vMoveVelocity = vector3df(4, 2, -2);
	m.UpdateMovement(100, false);
	expectMovementNear(vector3df(2, 1, -1), m.m_vMoveVelocity);
}

TEST(Movement, TurningToTheExactOppositeStillFinishes)
{
	// Opposite directions add up to zero, so a plain blend of the two has no direction to
	// normalize. The starts cover both axes and a slanted unit vector.
	const vector3df starts[] = {vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-0.6f, 0.8f, 0)};
	for (const vector3df& start : starts)
	{
		CMovement m;
		m.SetDir(start);
		m.DirTo(-start);
		u32 result = 0;
		int frames = 0;
		// The cap makes a turn that never finishes fail the checks below instead of hanging the
		// run.
		while (!(result & CMovement::MOVE_RESULT_TURNED) && frames < 200)
		{
			result = m.UpdateMovement(33, false);
			++frames;
		}
		EXPECT_TRUE(result & CMovement::MOVE_RESULT_TURNED) << start.X << "," << start.Y;
		EXPECT_EQ(0u, m.m_uMoveMode);
		// The turn may end short of the exact direction: a dot product of 0.9 allows about 26
		// degrees.
		EXPECT_GT(m.m_vDir.dotProduct(-start), 0.9f);
		EXPECT_NEAR(1.0f, m.m_vDir.getLength(), 1e-5f);
	}
}

// A walk straight back from the facing turns the body round rather than leaving it walking
// backwards.
TEST(Movement, AWalkStraightBackTurnsTheBodyRound)
{
	const vector3df starts[] = {vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-0.6f, 0.8f, 0)};
	for (const vector3df& start : starts)
	{
		CMovement m;
		m.SetDir(start);
		// The position is not advanced by these updates, so the target stays 5000 away and the
		// walk cannot arrive during the 30 frames.
		m.MoveTo(start * -5000.0f + vector3df(0, 0, 50), false);
		for (int frame = 0; frame < 30; ++frame)
			m.UpdateMovement(33, false);
		EXPECT_GT(m.m_vDir.dotProduct(-start), 0.9f) << "facing " << m.m_vDir.X << "," << m.m_vDir.Y << " from "
		                                            << start.X << "," << start.Y;
		EXPECT_NEAR(1.0f, m.m_vDir.getLength(), 1e-5f);
	}
}

TEST(Movement, SpeedRatioFallsBackToOneWithoutABaseSpeed)
{
	CMovement m;
	m.SetSpeed(2.0f, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, m.m_fSpeedRatio);
	m.SetSpeed(3.0f, 4.0f);
	EXPECT_FLOAT_EQ(0.75f, m.m_fSpeedRatio);
	// Coming after 0.75, this shows that a negative base resets the ratio to 1 rather than keeping
	// the last one. The speed itself is stored all the same.
	m.SetSpeed(3.0f, -1.0f);
	EXPECT_FLOAT_EQ(1.0f, m.m_fSpeedRatio);
	EXPECT_FLOAT_EQ(3.0f, m.m_fSpeed);
}

TEST(Movement, ABattleFighterWalksBackFacingAwayAndIsPlacedOnArrival)
{
	MovementOwner m;
	m.SetDir(vector3df(1, 0, 0));
	m.m_bWalkingBack = true;
	m.MoveToKeepDir(vector3df(-100, 0, 0), false);
	EXPECT_EQ(0u, m.UpdateMovement(33, true));
	expectMovementNear(vector3df(1, 0, 0), m.m_vDir);
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_TO_TARGET_KEEP_DIR), m.m_uMoveMode);

	// Ten units short of the target is within the reach of one update, so this call arrives. The
	// battle arrival calls the owner's hook once and zeroes the velocity.
	m.m_vPos = vector3df(-90, 0, 0);
	m.m_vMoveVelocity = vector3df(5, 5, 5);
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_RESULT_ARRIVED), m.UpdateMovement(33, true));
	EXPECT_EQ(1, m.m_nBattleArrivals);
	EXPECT_EQ(vector3df(0, 0, 0), m.m_vMoveVelocity);
	EXPECT_EQ(static_cast<u32>(CMovement::MOVE_STOP), m.m_uMoveMode);

	// Outside battle the keep-facing walk neither turns nor places.
	MovementOwner field;
	field.SetDir(vector3df(0, 1, 0));
	field.m_bWalkingBack = true;
	field.MoveToKeepDir(vector3df(100, 0, 0), false);
	field.UpdateMovement(33, false);
	expectMovementNear(vector3df(0, 1, 0), field.m_vDir);
	// One unit short would arrive as well, but with the battle flag false the owner's hook must
	// stay uncalled.
	field.m_vPos = vector3df(99, 0, 0);
	field.UpdateMovement(33, false);
	EXPECT_EQ(0, field.m_nBattleArrivals);
}

TEST(Movement, TalkPositionStepsBackAndIsGroundedOnTheFirstTurnedCandidate)
{
	std::vector<COctree::_Triangle> ts;
	movementFloor(ts, -2000, -2000, 2000, 2000, -3.0f);
	MovementWorldScope scope(ts);

	struct Case
	{
		float dist;
		float back;
	};
	// The point is 5 units in front: 15 from a step of 10 behind.
	const Case cases[] = {{35.0f, 40.0f}, {15.0f, 10.0f}, {5.0f, 0.0f}, {-1.0f, 0.0f}, {16.0f, 20.0f}, {12.0f, 0.0f}};
	// The distance to the point is 5 plus the step back. A wanted 12 is less than the 15 of the
	// first step, so no step is taken; 15 is met by 10 behind; 16 is not, and goes on to 20.
	for (const Case& c : cases)
	{
		CMovement m;
		m.SetPos(vector3df(0, 0, 0));
		m.SetDir(vector3df(0, 1, 0));
		m.SetNpcTalkPos(0, 5, 0, c.dist);
		// The turn about the point applies even without a step back: (0, 0) about (0, 5) ends near
		// (2.27, 0.55), at the floor's height of -3.
		const vector3df expected = movementRotated(vector3df(0, -c.back, 0), vector3df(0, 5, 0), -3.0f);
		expectMovementNear(expected, m.m_vPos);
		EXPECT_EQ(m.m_vPos, m.m_vTargetPos);
	}

	CMovement unturned;
	unturned.SetPos(vector3df(7, 7, 7));
	unturned.SetNpcTalkPos(0, 0, 0, 50);
	EXPECT_EQ(vector3df(7, 7, 7), unturned.m_vPos) << "no facing, no step";
}

TEST(Movement, TalkPositionOverAPitFallsBackBesideTheCentre)
{
	const vector3df centre(100, -50, 30);
	{
		MovementWorldScope empty({});
		// With no ground found, the result is the centre moved by 2 in X and in Y, with the
		// centre's own height.
		EXPECT_EQ(vector3df(102, -48, 30), CMovement::GetNpcTalkPos(vector3df(0, 0, 0), centre));
	}
	{
		// Ground far deeper than the 5000-unit ray, and a steep wall.
		std::vector<COctree::_Triangle> ts;
		movementFloor(ts, -4000, -4000, 4000, 4000, -6000.0f);
		// The wall leans 1 unit over a height of 2000, so it is almost upright. The unchanged
		// fallback below shows that it does not count as ground.
		movementQuad(ts, vector3df(-4000, 0, -1000), vector3df(4000, 0, -1000), vector3df(4000, 1, 1000),
		             vector3df(-4000, 1, 1000));
		MovementWorldScope deep(ts);
		EXPECT_EQ(vector3df(102, -48, 30), CMovement::GetNpcTalkPos(vector3df(0, 0, 0), centre));
	}
}

TEST(Movement, TalkPositionSearchesRingsWhenStartIsOverTheCentre)
{
	// A hole of 120 units around the centre: only the rings reach the floor.
	std::vector<COctree::_Triangle> ts;
	// Two strips run the full width on either side and two short ones close the ends, leaving the
	// square from -60 to 60 open.
	movementFloor(ts, -1000, 60, 1000, 1000, 0);
	movementFloor(ts, -1000, -1000, 1000, -60, 0);
	movementFloor(ts, -1000, -60, -60, 60, 0);
	movementFloor(ts, 60, -60, 1000, 60, 0);
	MovementWorldScope scope(ts);

	const vector3df centre(0, 0, 20);
	// Start and centre coincide, so there is no direction to search along. The place found is 200
	// out along +X, turned by 27 degrees.
	const vector3df got = CMovement::GetNpcTalkPos(centre, centre);
	ASSERT_TRUE(std::isfinite(got.X) && std::isfinite(got.Y) && std::isfinite(got.Z));
	expectMovementNear(movementRotated(vector3df(200, 0, 0), vector3df(0, 0, 0), 0.0f), got);

	// Start right above the centre is the same degenerate search.
	const vector3df above = CMovement::GetNpcTalkPos(vector3df(0, 0, 140), centre);
	// Only the level distance is compared here, not the angle: a start 120 above the centre has no
	// offset in XY either.
	EXPECT_NEAR(200.0f, std::sqrt(above.X * above.X + above.Y * above.Y), 1e-2f);
}
