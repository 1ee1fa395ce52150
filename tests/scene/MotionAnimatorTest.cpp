// The delete, fly-circle, fly-straight and rotation animators.
#include <cmath>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "core/attributes/CAttributes.h"
#include "scene/CSceneManager.h"
#include "scene/CSceneNodeAnimatorDelete.h"
#include "scene/CSceneNodeAnimatorFlyCircle.h"
#include "scene/CSceneNodeAnimatorFlyStraight.h"
#include "scene/CSceneNodeAnimatorRotation.h"
#include "tests/support/DriverFixture.h"

using namespace scenetest;

namespace
{

// Steps four kinds of animator by hand with chosen times in milliseconds and checks what they do
// to a node: its reference count, its position or its rotation. The fixture supplies a manager and
// a bare node outside the scene, so the count starts at one and shows plainly when the deletion
// list takes a reference. Where settings are saved, one animator writes them and another with
// different values reads them, so a match can only come from the attributes. Each test drops the
// animators it made.
typedef core::vector3d<f32> mav3;

// Compares axis by axis, so a failure tells which component is off. The default tolerance leaves
// room for float rounding in the sine and cosine.
void motionExpectNear(const mav3& expected, const mav3& actual, f32 tolerance = 1e-4f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

class MotionAnimator : public pelune::test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Node = new CFixedNode();
	}
	void TearDown() override
	{
		Node->drop();
		Manager->drop();
		NullDriverFixture::TearDown();
	}
	CSceneManager* Manager = nullptr;
	CFixedNode* Node = nullptr;
};

} // namespace

TEST_F(MotionAnimator, DeleteQueuesTheNodeOnlyAfterTheFinishTime)
{
	CSceneNodeAnimatorDelete* a = new CSceneNodeAnimatorDelete(Manager, 5000);
	EXPECT_EQ(ESNAT_DELETION, a->getType());
	a->animateNode(Node, 5000);
	// The comparison is strict: at exactly 5000 the node is not queued yet, and only the fixture's
	// reference exists.
	EXPECT_EQ(1, Node->getReferenceCount());
	a->animateNode(Node, 5001);
	EXPECT_EQ(2, Node->getReferenceCount());
	// Again on every frame until the node is gone.
	a->animateNode(Node, 5002);
	// The list does not filter duplicates, so each queueing adds a reference. Clearing it gives
	// both back, from 3 down to 1.
	EXPECT_EQ(3, Node->getReferenceCount());
	Manager->clearDeletionList();
	EXPECT_EQ(1, Node->getReferenceCount());

	// With this parameter set to true the animator queues nothing, even at 9000, long after its
	// finish time.
	Manager->getParameters()->addBool("ZAR_Editor", true);
	a->animateNode(Node, 9000);
	EXPECT_EQ(1, Node->getReferenceCount());
	ISceneNodeAnimator* clone = a->createClone();
	Manager->getParameters()->setAttribute("ZAR_Editor", false);
	// The clone queues the node at 5001, so it took over both the finish time and the manager.
	clone->animateNode(Node, 5001);
	EXPECT_EQ(2, Node->getReferenceCount());
	Manager->clearDeletionList();
	clone->drop();
	a->drop();
}

TEST_F(MotionAnimator, FlyCircleDefaultBasisAndQuarterTurn)
{
	// A quarter turn a second.
	const f32 speed = static_cast<f32>(core::PI / 2.0 / 1000.0);
	CSceneNodeAnimatorFlyCircle* a = new CSceneNodeAnimatorFlyCircle(1000, mav3(1, 2, 3), 10.0f, speed, mav3(0, 1, 0));
	// U points from the centre to the place at the start time, V to the place a quarter turn
	// later.
	motionExpectNear(mav3(-1, 0, 0), a->getU(), 1e-6f);
	motionExpectNear(mav3(0, 0, -1), a->getV(), 1e-6f);
	a->animateNode(Node, 1000);
	motionExpectNear(mav3(1 - 10, 2, 3), Node->getPosition());
	// 1000 ms after the start the angle is 1000 · speed, a quarter turn. The node then sits at the
	// centre plus 10 · V, which is (1, 2, -7).
	a->animateNode(Node, 2000);
	motionExpectNear(mav3(1, 2, 3 - 10), Node->getPosition());

	// Read back with a zero direction: (0, 1, 0), from time 0.
	io::CAttributes attributes;
	a->serializeAttributes(&attributes);
	attributes.setAttribute("Direction", mav3(0, 0.0000005f, 0));
	// Built with a different centre, radius, speed and direction, all of which the attributes have
	// to replace.
	CSceneNodeAnimatorFlyCircle* b = new CSceneNodeAnimatorFlyCircle(77, mav3(), 1.0f, 1.0f, mav3(1, 0, 0));
	b->deserializeAttributes(&attributes);
	motionExpectNear(mav3(0, 0, -1), b->getV(), 1e-6f);
	b->animateNode(Node, 0);
	motionExpectNear(mav3(1 - 10, 2, 3), Node->getPosition());
	b->drop();
	a->drop();
}

TEST_F(MotionAnimator, FlyStraightHoldsTheEndOrLoops)
{
	CSceneNodeAnimatorFlyStraight* once = new CSceneNodeAnimatorFlyStraight(mav3(0, 0, 0), mav3(100, 0, 0), 1000, false, 500);
	once->animateNode(Node, 500 + 999);
	// 999 of 1000 ms is 0.999 of the way from 0 to 100.
	EXPECT_NEAR(99.9f, Node->getPosition().X, 1e-3f);
	once->animateNode(Node, 500 + 1000);
	EXPECT_EQ(mav3(100, 0, 0), Node->getPosition());
	once->animateNode(Node, 500 + 5000);
	EXPECT_EQ(mav3(100, 0, 0), Node->getPosition());

	CSceneNodeAnimatorFlyStraight* loop = new CSceneNodeAnimatorFlyStraight(mav3(0, 0, 0), mav3(0, 0, 100), 1000, true, 0);
	// A full way wraps round to the start, where the animator without a loop would stay at the
	// end. At 2250 two ways are over and 250 ms of the third give a quarter of 100.
	loop->animateNode(Node, 1000);
	motionExpectNear(mav3(0, 0, 0), Node->getPosition());
	loop->animateNode(Node, 2250);
	motionExpectNear(mav3(0, 0, 25), Node->getPosition());

	io::CAttributes attributes;
	loop->serializeAttributes(&attributes);
	EXPECT_EQ(1000, attributes.getInt("TimeForWay"));
	EXPECT_TRUE(attributes.getBool("Loop"));
	once->deserializeAttributes(&attributes);
	// The start time is not among the attributes read, so it is still 500 and 250 ms have passed.
	// Counted from 0, the node would be at 75 instead of 25.
	once->animateNode(Node, 500 + 250);
	motionExpectNear(mav3(0, 0, 25), Node->getPosition());
	loop->drop();
	once->drop();
}

TEST_F(MotionAnimator, FlyStraightWithoutTimeIsAtTheEnd)
{
	for (bool loop : {false, true})
	{
		CSceneNodeAnimatorFlyStraight* a = new CSceneNodeAnimatorFlyStraight(mav3(0, 0, 0), mav3(4, 5, 6), 0, loop, 100);
		// After, well after and before the start time, in the case of 99 against 100. A way of 0
		// ms has no fraction to compute, so the end point is expected each time, with or without a
		// loop.
		for (u32 t : {100u, 150u, 99u})
		{
			a->animateNode(Node, t);
			EXPECT_EQ(mav3(4, 5, 6), Node->getPosition()) << loop << " " << t;
		}
		a->drop();
	}
}

TEST_F(MotionAnimator, RotationComposesOneStepPerTenMilliseconds)
{
	// 0.3 radians about X per step.
	const core::quaternion step(0.3f, 0.0f, 0.0f);
	CSceneNodeAnimatorRotation* a = new CSceneNodeAnimatorRotation(1000, step);
	a->animateNode(Node, 1000);
	// No time has passed since the start, so no turn is applied.
	EXPECT_EQ(core::quaternion(), Node->getRotation());
	a->animateNode(Node, 1010);
	const core::quaternion one = Node->getRotation();
	EXPECT_NEAR(step.X, one.X, 1e-6f);
	EXPECT_NEAR(step.W, one.W, 1e-6f);
	// A frame at the same time changes nothing; 100 more steps stay a unit rotation about X
	// of 101 · 0.3 radians.
	a->animateNode(Node, 1010);
	EXPECT_EQ(one, Node->getRotation());
	// From 1020 to 2010 in tens makes 100 steps, on top of the one already taken.
	for (u32 t = 1020; t <= 2010; t += 10)
		a->animateNode(Node, t);
	const core::quaternion q = Node->getRotation();
	EXPECT_NEAR(1.0f, q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W, 1e-4f);
	EXPECT_NEAR(0.0f, q.Y, 1e-4f);
	// Half of 101 · 0.3 radians. The tolerance is wider than before because rounding adds up over
	// a hundred products.
	EXPECT_NEAR(std::cos(101 * 0.15), q.W, 2e-3f);
	EXPECT_NEAR(std::sin(101 * 0.15), q.X, 2e-3f);
	// Half a period turns half a step.
	CFixedNode* other = new CFixedNode();
	CSceneNodeAnimatorRotation* b = new CSceneNodeAnimatorRotation(0, step);
	b->animateNode(other, 5);
	// 5 of 10 ms turn 0.15 radians, so X holds the sine of half of that, 0.075.
	EXPECT_NEAR(std::sin(0.075), other->getRotation().X, 1e-5f);
	other->drop();

	io::CAttributes attributes;
	a->serializeAttributes(&attributes);
	b->deserializeAttributes(&attributes);
	ISceneNodeAnimator* clone = b->createClone();
	io::CAttributes again;
	clone->serializeAttributes(&again);
	// The step has gone from a through attributes to b, on to the clone and out again. It is only
	// copied on the way, so it must match exactly.
	EXPECT_EQ(step, again.getQuaternion("Rotation"));
	clone->drop();
	b->drop();
	a->drop();
}
