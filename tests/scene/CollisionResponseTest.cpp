// The collision response animator: free movement without a world, no sweep for a still
// node, the camera target following the correction, gravity kept per frame through
// attributes and clones, and frame times that start with the first frame.
#include <cmath>

#include <gtest/gtest.h>

#include "CollisionManagerTestSelector.h"
#include "SceneTestNodes.h"
#include "core/attributes/CAttributes.h"
#include "core/os.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/CSceneNodeAnimatorCollisionResponse.h"
#include "tests/support/DriverFixture.h"

using namespace scenetest;

namespace
{

typedef core::vector3d<f32> rv3;

class CollisionResponse : public pelune::test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Floor = new CListSelector();
		Floor->addFloor(100.0f);
	}
	void TearDown() override
	{
		Floor->drop();
		Manager->drop();
		os::Timer::reset();
		NullDriverFixture::TearDown();
	}
	CSceneNodeAnimatorCollisionResponse* make(ISceneNode* node, ITriangleSelector* world, const rv3& gravity)
	{
		return new CSceneNodeAnimatorCollisionResponse(Manager, world, node, rv3(1, 1, 1), gravity, rv3(0, 0, 0),
			0.0005f);
	}
	CSceneManager* Manager = nullptr;
	CListSelector* Floor = nullptr;
};

} // namespace

TEST_F(CollisionResponse, WithoutAWorldTheNodeMovesFreely)
{
	CFixedNode* node = new CFixedNode();
	node->setPosition(rv3(0, 5, 0));
	CSceneNodeAnimatorCollisionResponse* a = make(node, nullptr, rv3(0, -100, 0));
	EXPECT_EQ(ESNAT_COLLISION_RESPONSE, a->getType());
	EXPECT_FALSE(a->isEventReceiverEnabled());
	a->animateNode(node, 10);
	node->setPosition(rv3(0, -50, 0));
	a->animateNode(node, 20);
	EXPECT_EQ(rv3(0, -50, 0), node->getPosition());
	EXPECT_FALSE(a->isFalling());
	a->drop();
	node->drop();
}

TEST_F(CollisionResponse, StillNodeWithoutGravityIsNotSwept)
{
	CFixedNode* node = new CFixedNode();
	node->setPosition(rv3(0, 5, 0));
	CSceneNodeAnimatorCollisionResponse* a = make(node, Floor, rv3(0, 0, 0));
	a->animateNode(node, 10);
	a->animateNode(node, 20);
	EXPECT_EQ(0, Floor->TransformedBoxQueries);
	// A move is swept, and stopped by the floor.
	node->setPosition(rv3(0, -5, 0));
	a->animateNode(node, 30);
	EXPECT_EQ(1, Floor->TransformedBoxQueries);
	EXPECT_NEAR(1.0f, node->getPosition().Y, 0.01f);
	EXPECT_GE(node->getPosition().Y, 1.0f);
	a->drop();
	node->drop();
}

TEST_F(CollisionResponse, CameraTargetFollowsTheCorrection)
{
	for (bool follow : {true, false})
	{
		CCameraSceneNode* camera = new CCameraSceneNode(-1, rv3(0, 5, 0), rv3(0, 5, 100), false);
		CSceneNodeAnimatorCollisionResponse* a = make(camera, Floor, rv3(0, 0, 0));
		a->setAnimateCameraTarget(follow);
		a->animateNode(camera, 10);
		// Asked to move to y = -1, the sweep leaves it at y = 1: a correction of (0, 2, 0).
		camera->setPosition(rv3(0, -1, 0));
		camera->setTarget(rv3(0, -1, 100));
		a->animateNode(camera, 20);
		EXPECT_NEAR(1.0f, camera->getPosition().Y, 0.01f);
		EXPECT_NEAR(follow ? 1.0f : -1.0f, camera->getTarget().Y, 0.01f) << follow;
		EXPECT_EQ(100.0f, camera->getTarget().Z);
		a->drop();
		camera->drop();
	}
}

TEST_F(CollisionResponse, AttributesAndClonesKeepThePerFrameGravity)
{
	CFixedNode* node = new CFixedNode();
	CSceneNodeAnimatorCollisionResponse* a = make(node, Floor, rv3(0, -100, 0));
	EXPECT_EQ(rv3(0, -0.1f, 0), a->getGravity());
	a->setEllipsoidRadius(rv3(30, 60, 30));
	a->setEllipsoidTranslation(rv3(0, 10, 0));
	a->setAnimateCameraTarget(false);
	io::CAttributes attributes;
	a->serializeAttributes(&attributes);
	EXPECT_EQ(rv3(0, -0.1f, 0), attributes.getVector3d("Gravity"));

	CSceneNodeAnimatorCollisionResponse* b = make(node, nullptr, rv3(0, 0, 0));
	b->deserializeAttributes(&attributes);
	EXPECT_EQ(a->getGravity(), b->getGravity());
	EXPECT_EQ(rv3(30, 60, 30), b->getEllipsoidRadius());
	EXPECT_EQ(rv3(0, 10, 0), b->getEllipsoidTranslation());
	EXPECT_FALSE(b->getAnimateCameraTarget());

	const rv3 odd(0.0123f, -0.0987f, 0.0007f);
	a->setGravity(odd);
	ISceneNodeAnimator* clone = a->createClone();
	CSceneNodeAnimatorCollisionResponse* c = static_cast<CSceneNodeAnimatorCollisionResponse*>(clone);
	EXPECT_EQ(odd, c->getGravity());
	EXPECT_EQ(Floor, c->getWorld());
	EXPECT_EQ(3, Floor->getReferenceCount());
	clone->drop();
	b->drop();
	a->drop();
	node->drop();
}

TEST_F(CollisionResponse, FallingNodeRecountsItsTimesFromTheFirstFrameAfterARebind)
{
	// The engine clock is far from the scene time the nodes are animated with.
	os::Timer::setTime(100000);
	CListSelector* farAway = new CListSelector();
	farAway->addFloor(1.0f, -100000.0f);
	CFixedNode* node = new CFixedNode();
	CFixedNode* other = new CFixedNode();
	CSceneNodeAnimatorCollisionResponse* a = make(node, farAway, rv3(0, -1000, 0));
	for (u32 t = 10; t <= 40; t += 10)
		a->animateNode(node, t);
	EXPECT_TRUE(a->isFalling());
	const f32 before = node->getPosition().Y;
	EXPECT_GT(before, -1000.0f);

	// Animated for another node, the animator binds to it and skips the frame; its next
	// frame falls on from where it was, not by a product of clock differences.
	a->animateNode(other, 50);
	a->animateNode(other, 60);
	EXPECT_TRUE(a->isFalling());
	EXPECT_GT(other->getPosition().Y, -10.0f);
	a->animateNode(other, 70);
	// (70 - 60) · 10 · 1 per frame of gravity.
	EXPECT_NEAR(-100.0f, other->getPosition().Y, 0.5f);
	a->drop();
	node->drop();
	other->drop();
	farAway->drop();
}
