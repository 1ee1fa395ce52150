/*
 * Runs the physical world as a whole: UpdateWorld moves registered objects by sweeping ellipsoids
 * through the octrees of its groups, pushes overlapping objects apart and lets go of abandoned
 * ones. Objects are reference counted and shared between the world and their creator. Each update
 * also writes the global collision::EPSILON. The remaining tests use ray queries, single sweeps
 * and obstacles, where group 0 holds the level and gives objects their navigation group.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/triangle3d.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/Collision.h"

using core::vector3df;

namespace
{
namespace cphysicalworld {

using namespace pelune;

COctree::_Triangle tri(const vector3df& a, const vector3df& b, const vector3df& c, u8 tag = 0)
{
	COctree::_Triangle t = {a, b, c, tag};
	return t;
}

// A floor at height z over [x0, x1] x [y0, y1], facing up, as n x n squares.
void addFloor(std::vector<COctree::_Triangle>& ts, float x0, float x1, float y0, float y1, float z, int n = 1,
              u8 tag = 0)
{
	const float dx = (x1 - x0) / n, dy = (y1 - y0) / n;
	for (int i = 0; i < n; ++i)
		for (int j = 0; j < n; ++j)
		{
			const float a = x0 + i * dx, b = a + dx, c = y0 + j * dy, d = c + dy;
			// The corner order decides which way a triangle faces: (C - A) x (B - A) points to +z
			// here, and to -x in the wall below.
			ts.push_back(tri(vector3df(a, c, z), vector3df(a, d, z), vector3df(b, c, z), tag));
			ts.push_back(tri(vector3df(b, d, z), vector3df(b, c, z), vector3df(a, d, z), tag));
		}
}

// A wall at x facing -x over [y0, y1] x [z0, z1].
void addWallFacingMinusX(std::vector<COctree::_Triangle>& ts, float x, float y0, float y1, float z0, float z1)
{
	ts.push_back(tri(vector3df(x, y0, z0), vector3df(x, y1, z0), vector3df(x, y0, z1)));
	ts.push_back(tri(vector3df(x, y1, z1), vector3df(x, y0, z1), vector3df(x, y1, z0)));
}

class Mover : public CPhysicsObject
{
public:
	// The flag is set by the destructor, which lets a test see the moment the last reference is
	// gone.
	explicit Mover(bool* destroyed = nullptr) : m_destroyed(destroyed)
	{
		m_vHalfSize = vector3df(80, 80, 160);
		m_vHalfExtent = vector3df(320, 320, 160);
	}
	~Mover() override
	{
		if (m_destroyed)
			*m_destroyed = true;
	}

private:
	bool* m_destroyed;
};

class World : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// No group has the id -1, but the call still makes the world release its objects. The
		// fixture's own references go afterwards, and that destroys the movers.
		world.DestoryWorld(-1);
		for (Mover* m : movers)
			m->Release();
		// A global that UpdateWorld changes; without this reset the value of the last frame would
		// leak into later tests.
		collision::EPSILON = 0.2f;
	}
	Mover* add(const vector3df& position)
	{
		Mover* m = new Mover;
		m->m_vPosition = position;
		world.AddPhysicsObj(m);
		// The fixture keeps the reference from new, next to the one the world takes, so a mover
		// stays valid after the world has let it go.
		movers.push_back(m);
		return m;
	}
	CPhysicalWorld world;
	std::vector<Mover*> movers;
};

TEST_F(World, EpsilonFollowsTheFrameTime)
{
	add(vector3df(0, 0, 0));
	const struct
	{
		unsigned dt;
		float epsilon;
	} cases[] = {{16, 0.025f}, {20, 0.025f}, {40, 0.05f}, {50, 0.0625f}, {99, 0.0625f}};
	for (const auto& c : cases)
	{
		world.UpdateWorld(c.dt);
		EXPECT_FLOAT_EQ(collision::EPSILON, c.epsilon) << "dt " << c.dt;
	}
}

// With no groups the sweep answers position + velocity, which shows the motion it was given.
TEST_F(World, TheSweepsFallFollowsSpeedAndSlope)
{
	// Standing still or at speed 5 the fall is 22.5. At speed 100 it is 1.8 times the speed
	// downhill, half of it uphill and the speed itself on nearly level ground.
	const struct
	{
		vector3df velocity;
		vector3df lastNormal;
		float z;
	} cases[] = {
		{vector3df(0, 0, 0), vector3df(0, 0, 0), -22.5f},
		{vector3df(5, 0, 0), vector3df(0, 0, 1), -22.5f},
		{vector3df(100, 0, 0), vector3df(0.3f, 0, 0.95f), -180.0f},   // downhill
		{vector3df(100, 0, 0), vector3df(-0.3f, 0, 0.95f), -50.0f},   // uphill
		{vector3df(100, 0, 0), vector3df(0.05f, 0, 0.99f), -100.0f},  // level
	};
	for (const auto& c : cases)
	{
		Mover* m = add(vector3df(0, 0, 1000));
		m->m_vVelocity = c.velocity;
		m->m_vLastCollisionNormal = c.lastNormal;
		world.UpdateWorld(16);
		EXPECT_FLOAT_EQ(m->m_vPosition.Z, 1000 + c.z) << c.velocity.X << " " << c.lastNormal.X;
		EXPECT_EQ(m->m_vVelocity.Z, 0.0f) << "the stored velocity keeps its z";
		EXPECT_EQ(m->m_vLastCollisionNormal, vector3df(0, 0, 0));
		// The next case starts at the same spot and should not meet this mover there.
		world.RemovePhysicsObj(m);
	}
}

TEST_F(World, MovingIntoAWallTurnsTheVelocityAlongIt)
{
	Mover* m = add(vector3df(0, 0, 1000));
	m->m_vVelocity = vector3df(100, 0, 0);
	// The normal's z part does not reach the push, which comes out as (-1, 0, 0). Along x the
	// velocity becomes (100 - 110) x 0.85 = -8.5.
	m->m_vLastCollisionNormal = vector3df(-1, 0, 0.2f);
	world.UpdateWorld(16);
	// d = -1, k = 1.1: (V + 110 n) x 0.85.
	EXPECT_FLOAT_EQ(m->m_vVelocity.X, -8.5f);
	EXPECT_EQ(m->m_vPush, vector3df(-1, 0, 0));
}

TEST_F(World, AnEllipsoidSlidesAlongAWallAndRestsOnTheFloor)
{
	std::vector<COctree::_Triangle> ts;
	addFloor(ts, -2000, 2000, -2000, 2000, 0);
	addWallFacingMinusX(ts, 500, -2000, 2000, -100, 1000);
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));

	Mover* m = add(vector3df(0, 0, 161));
	for (int frame = 0; frame < 40; ++frame)
	{
		// Set again in every frame, since the update itself turns the velocity along the wall.
		m->m_vVelocity = vector3df(40, 40, 0);
		world.UpdateWorld(33);
		// The wall at 500 less the half size of 80 stops the centre at 420; 1 is left as
		// tolerance.
		ASSERT_LT(m->m_vPosition.X, 500 - 80 + 1) << "frame " << frame;
		ASSERT_GT(m->m_vPosition.Z, 159) << "frame " << frame;
		ASSERT_LT(m->m_vPosition.Z, 200) << "frame " << frame;
	}
	EXPECT_GT(m->m_vPosition.X, 400) << "reached the wall";
	EXPECT_GT(m->m_vPosition.Y, 1000) << "slid along it";

	m->m_vVelocity = vector3df(0, 0, 0);
	// Coming to rest can take several frames, so the loop ends as soon as it happens and gives up
	// after 30.
	for (int frame = 0; frame < 30 && !m->m_bResting; ++frame)
		world.UpdateWorld(33);
	ASSERT_TRUE(m->m_bResting);
	EXPECT_NEAR(m->m_vPosition.Z, 160, 10);

	// A resting object is not swept until it moves horizontally again.
	const vector3df rest = m->m_vPosition;
	// Lifted by hand: a swept object would fall from here, so an unchanged height shows that the
	// sweep was skipped.
	m->m_vPosition.Z = rest.Z + 50;
	world.UpdateWorld(33);
	EXPECT_EQ(m->m_vPosition.Z, rest.Z + 50);
	m->m_vVelocity = vector3df(-30, 0, 0);
	world.UpdateWorld(33);
	EXPECT_FALSE(m->m_bResting);
	EXPECT_LT(m->m_vPosition.X, rest.X);
}

TEST_F(World, TheFloorsGroupPropertyTagsTheNavigationGroup)
{
	const float positions[] = {-1000, -1000, 0, -1000, 1000, 0, 1000, -1000, 0, 1000, 1000, 0};
	// Model order (i0, i1, i2) with the right-handed normal up.
	const u16 indices[] = {0, 2, 1, 3, 1, 2};
	COctree::SMeshTree floor;
	COctree::SMeshBuffer buffer;
	buffer.positions = positions;
	buffer.vertexCount = 4;
	buffer.indices = indices;
	buffer.indexCount = 6;
	floor.buffers.push_back(buffer);
	floor.userProperties = "type=bmesh\ngroup=261\n";
	// A null node in the list is skipped.
	const std::vector<const COctree::SMeshTree*> nodes = {&floor, nullptr};
	world.CreatePhysicsWorld(0, &nodes);
	ASSERT_NE(world.GetGroup0Octree(), nullptr);
	EXPECT_EQ(world.GetGroup0Octree(), world.GetOctree(0));

	// The lower end of the ellipsoid is at 170 - 160 = 10 above the floor, near enough for the
	// first frame's fall of 22.5 to reach it.
	Mover* m = add(vector3df(0, 0, 170));
	world.UpdateWorld(16);
	EXPECT_EQ(m->m_nNaviGroup, 5) << "261 cut to 8 bits";
	EXPECT_GT(m->m_vLastCollisionNormal.Z, 0.99f);

	vector3df point, normal;
	int tag = -1;
	EXPECT_TRUE(world.GetRayCollisionResult(vector3df(3, 4, 100), vector3df(0, 0, -1), point, 200, &normal, nullptr,
	                                        nullptr, &tag));
	EXPECT_EQ(point, vector3df(3, 4, 0));
	EXPECT_EQ(normal, vector3df(0, 0, 1));
	EXPECT_EQ(tag, 5);

	world.DestoryWorld(0);
	EXPECT_EQ(world.GetGroup0Octree(), nullptr);
}

TEST_F(World, ARayTieGoesToGroup0)
{
	std::vector<COctree::_Triangle> level, other;
	addFloor(level, -100, 100, -100, 100, 0, 1, 3);
	addFloor(other, -100, 100, -100, 100, 0, 1, 7);
	// Group 1 is created first, so the answer cannot come from the order of creation.
	world.CreatePhysicsWorld(1, other.data(), 2);
	world.CreatePhysicsWorld(0, level.data(), 2);
	vector3df point;
	core::triangle3df triangle;
	int tag = 0;
	EXPECT_TRUE(
		world.GetRayCollisionResult(vector3df(-10, -20, 50), vector3df(0, 0, -1), point, 100, nullptr, &triangle, nullptr, &tag));
	EXPECT_EQ(tag, 3);
	EXPECT_EQ(triangle.pointA, level[0].A);
}

TEST_F(World, RaysThatHitNothingAnswerTheirEnd)
{
	vector3df point(1, 1, 1), normal(9, 9, 9);
	int tag = 5;
	core::triangle3df triangle(vector3df(1), vector3df(1), vector3df(1));
	EXPECT_FALSE(world.GetRayCollisionResult(vector3df(1, 2, 3), vector3df(0, 1, 0), point, 10, &normal, &triangle,
	                                         nullptr, &tag));
	// The end is the start plus 10 along +y. The tag and the triangle are cleared on a miss, but
	// the normal keeps its old value.
	EXPECT_EQ(point, vector3df(1, 12, 3));
	EXPECT_EQ(tag, 0);
	EXPECT_EQ(normal, vector3df(9, 9, 9));
	EXPECT_EQ(triangle.pointA, vector3df(0, 0, 0));

	std::vector<COctree::_Triangle> ts;
	addFloor(ts, -100, 100, -100, 100, 0);
	world.CreatePhysicsWorld(0, ts.data(), 2);
	// A ray of length 0 ends where it starts, even with a floor below it.
	EXPECT_FALSE(world.GetRayCollisionResult(vector3df(0, 0, 50), vector3df(0, 0, -1), point, 0, nullptr, nullptr,
	                                         nullptr, nullptr));
	EXPECT_EQ(point, vector3df(0, 0, 50));
}

TEST_F(World, AnObjectReleasedByItsOwnerLeavesAtTheNextUpdate)
{
	bool destroyed = false;
	// Kept out of the movers list, because the test gives up its own reference and TearDown would
	// release a destroyed object.
	Mover* m = new Mover(&destroyed);
	world.AddPhysicsObj(m);
	// Adding an object twice registers it once, so the world holds a single reference.
	world.AddPhysicsObj(m);
	EXPECT_EQ(m->m_nReferenceCount, 2);
	EXPECT_FALSE(m->Release());
	EXPECT_FALSE(destroyed);
	// The update finds that the world's reference is the last one and drops the object, also from
	// the broad phase.
	world.UpdateWorld(16);
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(world.GetPhysicsObjCount(), 0);
	EXPECT_EQ(world.GetBroadPhase().GetObjectCount(), 0);
}

TEST_F(World, DestroyingAnyGroupReleasesEveryObject)
{
	Mover* m = add(vector3df(0, 0, 0));
	EXPECT_EQ(m->m_nReferenceCount, 2);
	world.DestoryWorld(42);
	EXPECT_EQ(m->m_nReferenceCount, 1);
	EXPECT_EQ(world.GetPhysicsObjCount(), 0);
	EXPECT_EQ(world.GetBroadPhase().GetEndPointCount(), 0);
	// The object has already left the world, so removing it must not release the reference that
	// the fixture still owns.
	world.RemovePhysicsObj(m);
	EXPECT_EQ(m->m_nReferenceCount, 1);
}

TEST_F(World, OverlappingObjectsPushEachOtherApart)
{
	Mover* a = add(vector3df(0, 0, 0));
	// The half widths of 80 overlap at a distance of 100, so the push works along x, in opposite
	// directions.
	Mover* b = add(vector3df(100, 0, 0));
	a->m_nFlags = b->m_nFlags = 0x1C;  // pushable and pushing, not swept
	world.UpdateWorld(16);
	EXPECT_FLOAT_EQ(a->m_vVelocity.X, -30.0f);
	EXPECT_FLOAT_EQ(b->m_vVelocity.X, 30.0f);
	EXPECT_EQ(a->m_vPosition, vector3df(0, 0, 0)) << "bit 0x1 clear: no sweep";
}

// A level dense in triangles around the object must not crowd the obstacle out of the 50
// faces of the sweep.
TEST_F(World, AnObstacleHoldsAlsoOnADenseFloor)
{
	std::vector<COctree::_Triangle> level;
	// 16 x 16 squares make 512 triangles of 100 x 50, far more than one sweep takes.
	addFloor(level, -400, 1200, -400, 400, 0, 16);
	world.CreatePhysicsWorld(0, level.data(), static_cast<int>(level.size()));
	std::vector<COctree::_Triangle> gate;
	addWallFacingMinusX(gate, 300, -1000, 1000, -100, 1000);
	std::vector<COctree::_Triangle*> pointers = {&gate[0], &gate[1]};
	// The obstacle is passed as pointers into gate, so that vector must stay unchanged until the
	// obstacle is removed below.
	world.AddDynamicObstacle(5, &pointers);

	Mover* m = add(vector3df(0, 0, 161));
	for (int frame = 0; frame < 30; ++frame)
	{
		m->m_vVelocity = vector3df(60, 0, 0);
		world.UpdateWorld(33);
		ASSERT_LT(m->m_vPosition.X, 300 - 80 + 1) << "frame " << frame;
	}
	world.RemoveDynamicObstacle(5);
	// Ten frames at 60 are enough to pass x = 300 once the obstacle is gone.
	for (int frame = 0; frame < 10; ++frame)
	{
		m->m_vVelocity = vector3df(60, 0, 0);
		world.UpdateWorld(33);
	}
	EXPECT_GT(m->m_vPosition.X, 300);
}

TEST_F(World, ASweepWithoutTrianglesNearbyTakesTheWholeMotion)
{
	std::vector<COctree::_Triangle> ts;
	addFloor(ts, 5000, 6000, 5000, 6000, 0);
	world.CreatePhysicsWorld(0, ts.data(), 2);
	vector3df position, normal(7, 7, 7);
	unsigned char tag = 9;
	// The answer 0 means nothing was hit: the position is start plus motion, and the normal and
	// tag are not written.
	EXPECT_EQ(world.GetCollisionResultPosition(vector3df(0, 0, 0), vector3df(1, 2, 3), vector3df(80, 80, 160),
	                                           &position, &normal, &tag),
	          0);
	EXPECT_EQ(position, vector3df(1, 2, 3));
	EXPECT_EQ(normal, vector3df(7, 7, 7));
	EXPECT_EQ(tag, 9);
}

} // namespace cphysicalworld
} // namespace
