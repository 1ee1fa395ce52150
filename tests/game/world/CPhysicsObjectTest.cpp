/*
 * Pins down a physics object's default state, its horizontal motion step and how two bodies push
 * or block each other in a collision pass. The pushing tests share a fixture: place sets up a body
 * with its box, pass registers both bodies and runs one update, and the test reads the outcome
 * from the velocities. Place leaves the velocity alone, so what one pass wrote is still there when
 * the next begins.
 */
#include <gtest/gtest.h>

#include "core/vector3d.h"
#include "game/world/CDynamicAxisCollision.h"
#include "game/world/CPhysicsObject.h"

using pelune::core::vector3df;

namespace
{

TEST(PhysicsObject, StartsWithTheDefaults)
{
	CPhysicsObject* o = new CPhysicsObject;
	EXPECT_EQ(o->m_nFlags, 7);
	EXPECT_EQ(o->m_vLowCorner, vector3df(-1, -1, -1));
	EXPECT_EQ(o->m_vHighCorner, vector3df(1, 1, 1));
	EXPECT_EQ(o->m_fForceScale, 1.0f);
	EXPECT_EQ(o->m_nNaviGroup, 0);
	EXPECT_FALSE(o->m_bResting);
	EXPECT_EQ(o->m_pBattleNPCInfo, nullptr);
	EXPECT_EQ(o->m_nReferenceCount, 1);
	o->m_vHalfSize = vector3df(80, 80, 160);
	EXPECT_EQ(o->GetRadius(), 80.0f);
	o->m_pBattleNPCInfo = new GameCommon::CNPCBattleInfo::_tBattleNPCInfo;
	// The count starts at 1, so this one call gives up the last reference and answers true; no
	// delete follows it here.
	EXPECT_TRUE(o->Release());
}

TEST(PhysicsObject, PreUpdateCollideTakesTheHorizontalMotion)
{
	CPhysicsObject o;
	// Only X and Y count: sqrt(9 + 16) = 5 gives the direction (3/5, 4/5, 0), whatever the 7 is.
	o.m_vVelocity = vector3df(3, 4, 7);
	o.PreUpdateCollide();
	EXPECT_FLOAT_EQ(o.m_vMoveDirection.X, 0.6f);
	EXPECT_FLOAT_EQ(o.m_vMoveDirection.Y, 0.8f);
	EXPECT_EQ(o.m_vMoveDirection.Z, 0.0f);
	EXPECT_EQ(o.m_fHorizontalSpeed, 5.0f);

	// A horizontal length of 0 must give a zero direction, neither a division by 0 nor the 0.6 and
	// 0.8 left from the call before.
	o.m_vVelocity = vector3df(0, 0, -9);
	o.PreUpdateCollide();
	EXPECT_EQ(o.m_vMoveDirection, vector3df(0, 0, 0));
	EXPECT_EQ(o.m_fHorizontalSpeed, 0.0f);
}

// Two party members: pushable by others and pushing, radius 80, boxes 320 wide.
class Pushing : public ::testing::Test
{
protected:
	void place(CPhysicsObject& o, const vector3df& p)
	{
		// 0x1D is 0x1 | 0x4 | 0x8 | 0x10: both push bits and the pushing bit.
		o.m_nFlags = 0x1D;
		o.m_vHalfSize = vector3df(80, 80, 160);
		o.m_vHalfExtent = vector3df(320, 320, 160);
		o.m_vPosition = p;
		o.m_vCenter = p;
		o.m_vMinEdge = p - o.m_vHalfExtent;
		o.m_vMaxEdge = p + o.m_vHalfExtent;
	}
	void pass()
	{
		CDynamicAxisCollision broad;
		broad.Register(&a);
		broad.Register(&b);
		broad.Update();
	}
	CPhysicsObject a;
	CPhysicsObject b;
};

TEST_F(Pushing, AnOverlapOf60PushesEachHalfOfItAway)
{
	place(a, vector3df(0, 0, 0));
	place(b, vector3df(100, 0, 0));
	pass();
	EXPECT_FLOAT_EQ(a.m_vVelocity.X, -30.0f);
	EXPECT_FLOAT_EQ(b.m_vVelocity.X, 30.0f);
	EXPECT_EQ(a.m_vVelocity.Y, 0.0f);
	EXPECT_EQ(a.m_vVelocity.Z, 0.0f);
}

TEST_F(Pushing, ObjectsAtOneSpotOrApartStay)
{
	place(a, vector3df(0, 0, 0));
	place(b, vector3df(0, 0, 50));
	pass();
	EXPECT_EQ(a.m_vVelocity, vector3df(0, 0, 0)) << "g = 0 pushes nothing";

	// The radii add up to 160, less than the distance of 200.
	place(b, vector3df(200, 0, 0));
	pass();
	EXPECT_EQ(a.m_vVelocity, vector3df(0, 0, 0)) << "boxes overlap, ellipsoids do not";
}

TEST_F(Pushing, OnlyObjectsWithBothPushBitsMove)
{
	place(a, vector3df(0, 0, 0));
	place(b, vector3df(100, 0, 0));
	a.m_nFlags = 0x1 | 0x4 | 0x10;  // pushes, but lacks 0x8
	b.m_nFlags = 0x1 | 0x8 | 0x10;  // pushes, but lacks 0x4
	pass();
	EXPECT_EQ(a.m_vVelocity, vector3df(0, 0, 0));
	EXPECT_EQ(b.m_vVelocity, vector3df(0, 0, 0));

	a.m_nFlags = 0x1 | 0x4 | 0x8;  // pushable, pushes nothing: b keeps still
	b.m_nFlags = 0x1 | 0x4 | 0x8 | 0x10;
	pass();
	EXPECT_FLOAT_EQ(a.m_vVelocity.X, -30.0f);
	EXPECT_EQ(b.m_vVelocity, vector3df(0, 0, 0));
}

// A monster (pushed by nothing) walking at a villager (pushing, pushed by nothing): its motion
// towards him ends where they touch, 8 into his body; its motion away or along stays.
TEST_F(Pushing, ABodyPushedByNothingStopsAtOneThatPushes)
{
	struct Case
	{
		vector3df velocity, expected;
	};
	// The radii of 40 leave a gap of 100 - 80 = 20, and 8 more are allowed: 50 is cut to 28, while
	// 10 stays below that limit.
	const Case cases[] = {{{50, 0, 0}, {28, 0, 0}}, {{10, 0, 0}, {10, 0, 0}}, {{-50, 0, 0}, {-50, 0, 0}},
	                      {{50, 30, -9}, {28, 30, -9}}};
	for (const Case& c : cases)
	{
		place(a, vector3df(0, 0, 0));
		place(b, vector3df(100, 0, 0));
		// Set after place, which would overwrite the flags and the half size.
		a.m_nFlags = 0x1 | 0x2 | 0x4;
		b.m_nFlags = 0x1 | 0x2 | 0x4 | 0x10;
		a.m_vHalfSize = b.m_vHalfSize = vector3df(40, 40, 80);
		a.m_vVelocity = c.velocity;
		pass();
		EXPECT_FLOAT_EQ(a.m_vVelocity.X, c.expected.X) << c.velocity.X << ", " << c.velocity.Y;
		EXPECT_FLOAT_EQ(a.m_vVelocity.Y, c.expected.Y);
		EXPECT_FLOAT_EQ(a.m_vVelocity.Z, c.expected.Z);
	}
}

TEST(PhysicsObject, OnCollideUpdateResultStoresPositionAndNormal)
{
	CPhysicsObject o;
	o.OnCollideUpdateResult(vector3df(1, 2, 3), 4, vector3df(0, 0, 1));
	EXPECT_EQ(o.m_vPosition, vector3df(1, 2, 3));
	EXPECT_EQ(o.m_vLastCollisionNormal, vector3df(0, 0, 1));
}

} // namespace
