/*
 * Checks that a CDynamicObstacle blocks rays exactly while it is active. CreateObstacle turns a
 * mesh into triangles, SetActive puts them into the worlds or takes them out, and a ray through a
 * CPhysicalWorld shows the result. The worlds hold pointers to the obstacle's triangles, so the
 * tests vary which of the two is created, switched or destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/world/CDynamicObstacle.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"

using namespace pelune;
using core::vector3df;

namespace
{

// One square gate in the plane x = 100, drawn facing -x, from a model mesh buffer.
class Gate : public ::testing::Test
{
protected:
	// The buffer points at this fixture's own arrays, which are initialized before the constructor
	// body runs. The node receives a copy of the buffer with the same pointers.
	Gate()
	{
		buffer.positions = positions;
		buffer.vertexCount = 4;
		buffer.indices = indices;
		buffer.indexCount = 6;
		node.buffers.push_back(buffer);
	}

	static bool rayHits(CPhysicalWorld& world)
	{
		// The ray runs along +x at y = 0, z = 50 and reaches x = 500, so it crosses the gate at x
		// = 100.
		vector3df point;
		return world.GetRayCollisionResult(vector3df(0, 0, 50), vector3df(1, 0, 0), point, 500, nullptr, nullptr,
		                                   nullptr, nullptr);
	}

	const float positions[12] = {0, -100, 0, 0, 100, 0, 0, -100, 200, 0, 100, 200};
	const u16 indices[6] = {0, 1, 2, 3, 2, 1};
	COctree::SMeshBuffer buffer;
	COctree::SMeshTree node;

	// The positions lie in the plane x = 0; this translation moves the gate to x = 100. It has to
	// go to the node's copy, as that is what CreateObstacle reads.
	void SetUp() override { node.buffers[0].transformation.setTranslation(vector3df(100, 0, 0)); }
};

TEST_F(Gate, StartsInactiveAndEmptyWithAKeyOfItsOwn)
{
	CDynamicObstacle a, b;
	EXPECT_EQ(a.GetObjectType(), 13u);
	EXPECT_FALSE(a.IsActive());
	EXPECT_TRUE(a.GetTriangles().empty());
	EXPECT_NE(a.GetKey(), b.GetKey());
	a.CreateObstacle(nullptr);
	EXPECT_TRUE(a.GetTriangles().empty());
}

TEST_F(Gate, SwitchingOnAndOffChangesARaysAnswer)
{
	CPhysicalWorld world;
	CDynamicObstacle gate;
	gate.CreateObstacle(&node);
	ASSERT_EQ(gate.GetTriangles().size(), 2u);
	// The first triangle's indices are 0, 1, 2, and its A is vertex 2: corners are stored in
	// reverse order.
	EXPECT_EQ(gate.GetTriangles()[0]->A, vector3df(100, -100, 200));
	// Creating the obstacle does not yet put it into a world; only SetActive does.
	EXPECT_FALSE(rayHits(world));

	gate.SetActive(true);
	gate.SetActive(true);
	ASSERT_TRUE(rayHits(world));
	EXPECT_EQ(world.GetOctree(1)->GetRoot()->triangles.size(), 2u) << "pushed once";

	gate.SetActive(false);
	EXPECT_FALSE(rayHits(world));
}

TEST_F(Gate, CreatingTwiceDoublesTheTriangles)
{
	CDynamicObstacle gate;
	gate.CreateObstacle(&node);
	// A second call appends to the triangles already there and does not replace them.
	gate.CreateObstacle(&node);
	EXPECT_EQ(gate.GetTriangles().size(), 4u);
}

TEST_F(Gate, DestroyingAnActiveObstacleTakesItsTrianglesOut)
{
	CPhysicalWorld world;
	std::unique_ptr<CDynamicObstacle> gate(new CDynamicObstacle);
	gate->CreateObstacle(&node);
	gate->SetActive(true);
	ASSERT_TRUE(rayHits(world));
	gate.reset();
	EXPECT_FALSE(rayHits(world));
}

// The level builder activates obstacles while loading; the world may come later and still
// gets them.
TEST_F(Gate, AnObstacleSwitchedOnBeforeTheWorldJoinsItWhenItIsCreated)
{
	CDynamicObstacle gate, off;
	gate.CreateObstacle(&node);
	off.CreateObstacle(&node);
	gate.SetActive(true);
	{
		CPhysicalWorld world;
		EXPECT_TRUE(rayHits(world));
		EXPECT_EQ(world.GetOctree(1)->GetRoot()->triangles.size(), 2u) << "only the active one";
		gate.SetActive(false);
		EXPECT_FALSE(rayHits(world));
		// Left active while the world goes away, so the switching below must cope with a world
		// that no longer exists.
		gate.SetActive(true);
	}
	gate.SetActive(false);
	gate.SetActive(true);
	CPhysicalWorld later;
	EXPECT_TRUE(rayHits(later));
}

} // namespace

namespace
{

// Each world holds the obstacle's triangles by pointer; destroying the obstacle must take
// them out of the older world as well as the newer one.
TEST_F(Gate, TwoWorldsBothLoseADestroyedObstacle)
{
	CPhysicalWorld older;
	std::unique_ptr<CDynamicObstacle> gate(new CDynamicObstacle);
	gate->CreateObstacle(&node);
	gate->SetActive(true);
	// The older world got the triangles from SetActive, this one picks them up at its creation.
	CPhysicalWorld newer;
	ASSERT_TRUE(rayHits(older));
	ASSERT_TRUE(rayHits(newer));
	gate.reset();
	EXPECT_FALSE(rayHits(older));
	EXPECT_FALSE(rayHits(newer));
}

} // namespace
