/*
 * Checks the sweep that moves an ellipsoid through a list of triangles, and the geometry helpers
 * for points, lines, rays, planes and boxes. The sweep works in a space divided by the radii,
 * where the body is a sphere of radius 1, so gaps and tolerances count in radii, not in world
 * units. A test builds its faces, fills a packet and passes both to GetPosition, which returns the
 * new position and leaves contact counts, the normal and the last face in the packet. Sweeps also
 * leave skip marks on the faces, so a list used again must have them cleared first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/Collision.h"

namespace
{
namespace collisioncases {

using namespace collision;

// Clears all other fields, among them the skip mark and the tag. The order of the corners matters:
// it decides which way the face looks, and the sweep passes through a face from behind.
_COLLIDE_FACE face(const vector3df& a, const vector3df& b, const vector3df& c)
{
	_COLLIDE_FACE f = {};
	f.A = a;
	f.B = b;
	f.C = c;
	return f;
}

// Two faces of a floor at height z facing up over [-size, size] in x and y: (C - A) x (B - A)
// points up.
void addFloor(std::vector<_COLLIDE_FACE>& faces, float z, float size = 10000)
{
	// Here C - A is (2 size, 0, 0) and B - A is (0, 2 size, 0), whose cross product points to +z.
	// The second face starts from the opposite corner, which turns both signs and keeps the
	// product upwards.
	faces.push_back(face(vector3df(-size, -size, z), vector3df(-size, size, z), vector3df(size, -size, z)));
	faces.push_back(face(vector3df(size, size, z), vector3df(size, -size, z), vector3df(-size, size, z)));
}

// The last face starts at -1 because 0 is a valid index; the counts and the normal start at zero.
TCollisionPacket packetFor(const vector3df& radii, const vector3df& velocity)
{
	TCollisionPacket p = {};
	p.radii = radii;
	p.velocity = velocity;
	p.lastFaceIndex = -1;
	return p;
}

class Sweep : public ::testing::Test
{
protected:
	// EPSILON is a global that the sweep reads, so TearDown has to put 0.2 back or later tests
	// would run with this value. At 0.05 the margin is 4 units along x and y and 8 along z for
	// these radii.
	void SetUp() override { EPSILON = 0.05f; }
	void TearDown() override { EPSILON = 0.2f; }
	const vector3df radii = vector3df(80, 80, 160);
};

TEST_F(Sweep, WithoutFacesTheMotionIsTakenWhole)
{
	TCollisionPacket p = packetFor(radii, vector3df(0, 0, 0));
	// Values other than zero, so that a reset of the counts or the depth would show.
	p.collisionCount = 7;
	p.embeddingCount = 9;
	int depth = 3;
	const vector3df P(1.1f, 2.2f, 3.3f), V(100.7f, -0.3f, 9.1f);
	const vector3df r = GetPosition(&p, P, V, nullptr, 0, depth);
	// Compared exactly: dividing these odd fractions by the radii and multiplying back could
	// change the last bits, so the sum has to be taken directly.
	EXPECT_EQ(r, P + V);
	EXPECT_EQ(p.collisionCount, 7);
	EXPECT_EQ(p.embeddingCount, 9);
	EXPECT_EQ(depth, 3);
}

TEST_F(Sweep, AFreeMotionComesUpEpsilonShort)
{
	std::vector<_COLLIDE_FACE> faces;
	// The floor is far out of reach, but it makes the list non-empty, and so the motion goes
	// through the sweep instead of being added whole.
	addFloor(faces, -5000);
	TCollisionPacket p = packetFor(radii, vector3df(100, 0, 0));
	int depth = -1;
	const vector3df r = GetPosition(&p, vector3df(0, 0, 0), vector3df(100, 0, 0), faces.data(), 2, depth);
	EXPECT_EQ(r.X, 96.0f) << "(1.25 - 0.05) x 80, exactly";
	EXPECT_EQ(r.Y, 0.0f);
	EXPECT_EQ(r.Z, 0.0f);
	EXPECT_EQ(depth, 0);
	EXPECT_EQ(p.collisionCount, 0);
	EXPECT_EQ(p.collisionNormalSum, vector3df(0, 0, 0));
	EXPECT_EQ(p.lastFaceIndex, -1);
}

TEST_F(Sweep, AMotionShorterThanEpsilonLeavesThePosition)
{
	std::vector<_COLLIDE_FACE> faces;
	addFloor(faces, -5000);
	TCollisionPacket p = packetFor(radii, vector3df(3, 0, 0));
	int depth = 0;
	const vector3df P(10, 20, 30);
	// 3 / 80 = 0.0375 is less than the margin of 0.05, so nothing is left to move and the position
	// comes back unchanged.
	EXPECT_EQ(GetPosition(&p, P, vector3df(3, 0, 0), faces.data(), 2, depth), P);
}

// On a floor that tilts by about 20 degrees a motion straight down must not creep sideways.
TEST_F(Sweep, ASphereOnATiltedFloorDoesNotCreep)
{
	const float s = std::sin(0.35f), c = std::cos(0.35f);
	// The plane z = -tan(0.35) x through the origin, normal (s, 0, c).
	const vector3df a(-10000 * c, -10000, 10000 * s), b(-10000 * c, 10000, 10000 * s), d(10000 * c, -10000, -10000 * s),
		e(10000 * c, 10000, -10000 * s);
	std::vector<_COLLIDE_FACE> faces = {face(a, b, d), face(e, d, b)};
	const vector3df one(1, 1, 1);
	// The sphere starts 0.01 above the plane. A step of 0.2 straight down closes about 0.2 x 0.94
	// = 0.19 of the distance, so it meets the floor at once.
	vector3df P = vector3df(s, 0, c) * 1.01f;
	for (int frame = 0; frame < 10; ++frame)
	{
		// A mark left by the frame before would hide the face from this sweep.
		for (_COLLIDE_FACE& f : faces)
			f.skip = 0;
		TCollisionPacket p = packetFor(one, vector3df(0, 0, -0.2f));
		int depth = 0;
		const vector3df r = GetPosition(&p, P, vector3df(0, 0, -0.2f), faces.data(), 2, depth);
		// Exact, because even a tiny slide would add up over the frames of a body at rest.
		EXPECT_EQ(r.X, P.X) << "frame " << frame;
		EXPECT_EQ(r.Y, P.Y) << "frame " << frame;
		EXPECT_GE(r.Z, P.Z - 0.2f);
		// The normal has length 1 and the plane goes through the origin, so this sum is the
		// distance of the centre from the plane.
		EXPECT_GT(s * r.X + c * r.Z, 0.99f) << "stays above the floor";
		P = r;
	}
}

// A body standing on a ledge at z = 144 walks east past the top corner of a fence 200 high
// whose south face lies at y = 0 (x 0..104, facing -y) and west face at x = 0 (y 0..104,
// facing -x): it slides round the corner, whether it walks exactly along the x axis or a hair
// off it, and stays clear of the fence.
TEST_F(Sweep, WalkingAlongAnAxisPastALowCornerSlidesRoundIt)
{
	std::vector<_COLLIDE_FACE> faces = {
	    face(vector3df(0, 0, 200), vector3df(104, 0, 200), vector3df(0, 0, 0)),
	    face(vector3df(104, 0, 200), vector3df(104, 0, 0), vector3df(0, 0, 0)),
	    face(vector3df(0, 104, 0), vector3df(0, 104, 200), vector3df(0, 0, 0)),
	    face(vector3df(0, 104, 200), vector3df(0, 0, 200), vector3df(0, 0, 0)),
	};
	addFloor(faces, 144);
	for (const float dy : {0.0f, -0.05f})
	{
		// In radii the fence's top corner is 50/80, 38/80 and 111/160 away, about 1.05 in all, so
		// the body starts just clear of it.
		vector3df P(-50, -38, 311);
		for (int frame = 0; frame < 6; ++frame)
		{
			for (_COLLIDE_FACE& f : faces)
				f.skip = 0;
			const vector3df V(18, dy, -45);
			TCollisionPacket p = packetFor(radii, V);
			int depth = 0;
			P = GetPosition(&p, P, V, faces.data(), static_cast<int>(faces.size()), depth);
			const vector3df S(P.X / radii.X, P.Y / radii.Y, P.Z / radii.Z);
			// Only the first four faces belong to the fence; the floor's two were added behind
			// them.
			for (std::size_t i = 0; i < 4; ++i)
			{
				const _COLLIDE_FACE& f = faces[i];
				const vector3df a(f.A.X / radii.X, f.A.Y / radii.Y, f.A.Z / radii.Z);
				const vector3df b(f.B.X / radii.X, f.B.Y / radii.Y, f.B.Z / radii.Z);
				const vector3df c(f.C.X / radii.X, f.C.Y / radii.Y, f.C.Z / radii.Z);
				// Distances are taken in the scaled space, where touching means 1; the 0.01 below
				// that leaves room for rounding.
				EXPECT_GT((ClosestPointOnTriangle(a, b, c, S) - S).getLength(), 0.99f)
				    << "dy " << dy << ", frame " << frame << ": in the fence at " << P.X << ", " << P.Y << ", " << P.Z;
			}
		}
		// It started at -50, so a body caught at the corner would fail here; the next line checks
		// that it got past by giving way to the south.
		EXPECT_GT(P.X, -10.0f) << "dy " << dy << ": walked on round the corner";
		EXPECT_LT(P.Y, -50.0f) << "dy " << dy;
	}
}

TEST_F(Sweep, AFloorStopsTheFallAndAveragesItsNormal)
{
	std::vector<_COLLIDE_FACE> faces;
	addFloor(faces, 0);
	TCollisionPacket p = packetFor(radii, vector3df(0, 0, -100));
	int depth = 0;
	const vector3df r = GetPosition(&p, vector3df(5, 6, 200), vector3df(0, 0, -100), faces.data(), 2, depth);
	EXPECT_EQ(r.X, 5.0f);
	EXPECT_FLOAT_EQ(r.Y, 6.0f);
	// The lowest point starts 40 above the floor, so the fall of 100 is cut short: the centre
	// rests one radius up plus the margin, 160 + 8 = 168.
	EXPECT_NEAR(r.Z, 160.0f + 0.05f * 160, 0.01f);
	EXPECT_GE(p.collisionCount, 1);
	// Still of length 1 if more than one contact was counted, so a reader need not divide it by
	// the count.
	EXPECT_NEAR(p.collisionNormalSum.Z, 1.0f, 1e-6f);
	EXPECT_GE(p.lastFaceIndex, 0);
}

// A wall's face at y = 100 facing -y, from its edge at x = 50 eastwards.
TEST_F(Sweep, AContactRecordsTheFacesNormalOrAtAnEdgeTheWayFromTheEdgeToTheCentre)
{
	const vector3df a(50, 100, -1000), b(50, 100, 1000), c(1000, 100, -1000), d(1000, 100, 1000);
	const struct
	{
		const char* name;
		float x;
		vector3df normal;
	} cases[] = {
	    {"on the face", 300.0f, vector3df(0, -1, 0)},
	    // 50 of the radius of 80 off the edge: 0.625 across it, 0.78 along the motion.
	    {"at the edge", 0.0f, vector3df(-0.625f, -0.7806f, 0)},
	};
	for (const auto& k : cases)
	{
		std::vector<_COLLIDE_FACE> faces = {face(a, b, c), face(d, c, b)};
		for (const _COLLIDE_FACE& f : faces)
			ASSERT_LT((f.C - f.A).crossProduct(f.B - f.A).Y, 0) << "the face looks -y";
		// Guards the set-up: with the corners in the other order the sweep would ignore the wall,
		// and the checks below would fail for the wrong reason.
		TCollisionPacket p = packetFor(radii, vector3df(0, 100, 0));
		int depth = 0;
		const vector3df r = GetPosition(&p, vector3df(k.x, 0, 0), vector3df(0, 100, 0), faces.data(), 2, depth);
		ASSERT_GE(p.collisionCount, 1) << k.name;
		EXPECT_NEAR(p.collisionNormalSum.X, k.normal.X, 0.02f) << k.name;
		EXPECT_NEAR(p.collisionNormalSum.Y, k.normal.Y, 0.02f) << k.name;
		EXPECT_NEAR(p.collisionNormalSum.Z, 0.0f, 1e-4f) << k.name;
		// Clear of the wall: of its face, or of its edge in the scaled space of the radii.
		const float gap = k.x >= 50 ? (100 - r.Y) / 80 : std::hypot((50 - r.X) / 80, (100 - r.Y) / 80);
		EXPECT_GT(gap, 0.99f) << k.name;
		if (k.x < 50)
		{
			// The normal at the edge leans to -x, so the motion left after the contact is turned
			// that way.
			EXPECT_LT(r.X, k.x - 1.0f) << k.name << ": slides round the edge";
		}
	}
}

TEST_F(Sweep, AFaceTurnedAlongTheMotionIsSkippedForTheSweep)
{
	// A wall at x = 50 whose normal points +x, the way the sphere moves.
	std::vector<_COLLIDE_FACE> faces = {
		face(vector3df(50, -1000, -1000), vector3df(50, -1000, 1000), vector3df(50, 1000, -1000))};
	const vector3df n = (faces[0].C - faces[0].A).crossProduct(faces[0].B - faces[0].A);
	ASSERT_GT(n.X, 0);
	TCollisionPacket p = packetFor(radii, vector3df(100, 0, 0));
	int depth = 0;
	const vector3df r = GetPosition(&p, vector3df(0, 0, 0), vector3df(100, 0, 0), faces.data(), 1, depth);
	// The centre went through the wall at x = 50 and ended where a free motion does, (1.25 - 0.05)
	// x 80 = 96. The mark outlives the call.
	EXPECT_EQ(faces[0].skip, 1);
	EXPECT_FLOAT_EQ(r.X, 96.0f);
}

TEST_F(Sweep, OnATieTheEarlierFaceIsTheContact)
{
	const vector3df one(1, 1, 1);
	std::vector<_COLLIDE_FACE> faces;
	addFloor(faces, 0);
	faces.push_back(faces[0]);
	faces[0].tag = 1;
	faces[2].tag = 2;
	// Puts the two identical faces next to each other at 0 and 1, with the floor's other half
	// last.
	std::swap(faces[1], faces[2]);
	TCollisionPacket p = packetFor(one, vector3df(0, 0, -2));
	// CheckCollision is called directly, so the start has to be given already scaled; with radii
	// of 1 both spaces are the same. The point lies over the first half, as x + y is below 0.
	p.source = vector3df(-0.5f, -0.5f, 2);
	p.nearestDistance = -1;
	CheckCollision(&p, faces.data(), 3);
	ASSERT_TRUE(p.foundCollision);
	EXPECT_FLOAT_EQ(p.nearestDistance, 1.0f);
	EXPECT_EQ(p.lastFaceIndex, 0);
	// The copy at the same distance of 2 - 1 = 1 neither replaces the first contact nor adds to
	// the count.
	EXPECT_EQ(p.collisionCount, 1);
	EXPECT_EQ(p.nearestFacePoint, vector3df(-0.5f, -0.5f, 0));
	EXPECT_FALSE(p.stuck);
}

TEST_F(Sweep, StartingInsideAWallPushesOutAlongItsNormal)
{
	// The wall x = 0 facing +x; the sphere's centre is half a radius in front of it.
	std::vector<_COLLIDE_FACE> faces = {
		face(vector3df(0, -1000, -1000), vector3df(0, -1000, 1000), vector3df(0, 1000, -1000))};
	const vector3df n = (faces[0].C - faces[0].A).crossProduct(faces[0].B - faces[0].A);
	ASSERT_GT(n.X, 0);
	TCollisionPacket p = packetFor(radii, vector3df(-40, 0, 0));
	int depth = 0;
	const vector3df r = GetPosition(&p, vector3df(40, 0, 0), vector3df(-40, 0, 0), faces.data(), 1, depth);
	EXPECT_TRUE(p.stuck);
	EXPECT_EQ(p.embeddingCount, 1);
	// The centre goes from 40 to 56, a push of 0.2 radii or 16 units along the normal; the motion
	// of -40 into the wall is dropped.
	EXPECT_NEAR(r.X, (0.5f + 0.2f) * 80, 1e-4f);
	EXPECT_EQ(r.Y, 0.0f);
	EXPECT_EQ(r.Z, 0.0f);
}

TEST(CollisionGeometry, ClosestPointOnLineClampsToTheEnds)
{
	const vector3df E(0, 0, 0), F(10, 0, 0);
	// The place along the segment is 15 / 10 = 1.5, cut to 1; then -0.5, cut to 0; then 0.4, which
	// is kept.
	EXPECT_EQ(ClosestPointOnLine(E, F, vector3df(15, 3, 0)), F);
	EXPECT_EQ(ClosestPointOnLine(E, F, vector3df(-5, 3, 0)), E);
	EXPECT_EQ(ClosestPointOnLine(E, F, vector3df(4, 3, 0)), vector3df(4, 0, 0));
	// A segment of length 0 answers its end instead of dividing by 0.
	EXPECT_EQ(ClosestPointOnLine(E, E, vector3df(4, 3, 0)), E);
}

TEST(CollisionGeometry, ClosestPointOnTrianglePrefersTheEarlierEdge)
{
	const vector3df A(0, 0, 0), B(10, 0, 0), C(0, 10, 0);
	EXPECT_EQ(ClosestPointOnTriangle(A, B, C, vector3df(5, -3, 0)), vector3df(5, 0, 0));
	EXPECT_EQ(ClosestPointOnTriangle(A, B, C, vector3df(-3, 5, 0)), vector3df(0, 5, 0));
	// Corner A lies on AB and on CA at the same distance: AB wins.
	EXPECT_EQ(ClosestPointOnTriangle(A, B, C, vector3df(-1, -1, 0)), A);
}

TEST(CollisionGeometry, PointInTriangleBySignBits)
{
	const vector3df A(0, 0, 0), B(10, 0, 0), C(0, 10, 0);
	const struct
	{
		vector3df p;
		bool inside;
	} cases[] = {
		{A, true}, {vector3df(2, 2, 0), true}, {vector3df(6, 6, 0), false}, {vector3df(-1, 2, 0), false},
		{vector3df(2, -1, 0), false},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(checkPointInTriangle(c.p, A, B, C), c.inside) << c.p.X << "," << c.p.Y;
		// The two functions differ only in the case of their first letter. The corner is asked of
		// the first alone, so nothing here fixes what the second answers there.
		if (!(c.p == A))
		{
			EXPECT_EQ(CheckPointInTriangle(c.p, A, B, C), c.inside) << c.p.X << "," << c.p.Y;
		}
	}
}

TEST(CollisionGeometry, RayTests)
{
	const vector3df up(0, 0, 1);
	// The answer counts in lengths of the direction: 4 units down at 2 a step give 2. A ray along
	// the plane answers -1.
	EXPECT_FLOAT_EQ(IntersectRayPlane(vector3df(0, 0, 5), vector3df(0, 0, -2), vector3df(0, 0, 1), up), 2.0f);
	EXPECT_EQ(IntersectRayPlane(vector3df(0, 0, 5), vector3df(1, 0, 0), vector3df(0, 0, 1), up), -1.0f);

	// The centre is 5 away and the near side 1 closer, hence 4; a ray passing 2 beside a radius of
	// 1 misses with -1.
	EXPECT_FLOAT_EQ(IntersectRaySphere(vector3df(-5, 0, 0), vector3df(1, 0, 0), vector3df(0, 0, 0), 1), 4.0f);
	EXPECT_EQ(IntersectRaySphere(vector3df(-5, 2, 0), vector3df(1, 0, 0), vector3df(0, 0, 0), 1), -1.0f);

	EXPECT_EQ(ClassifyPoint(vector3df(0, 0, 2), vector3df(0, 0, 1), up), POINT_IN_FRONT);
	EXPECT_EQ(ClassifyPoint(vector3df(0, 0, 0), vector3df(0, 0, 1), up), POINT_BEHIND);
	EXPECT_EQ(ClassifyPoint(vector3df(3, 4, 1), vector3df(0, 0, 1), up), POINT_ON_PLANE);

	vector3df hit;
	const vector3df A(0, 0, 0), B(0, 10, 0), C(10, 0, 0);
	EXPECT_TRUE(triangle_line_intersection(A, B, C, vector3df(2, 2, 5), vector3df(0, 0, -1), hit));
	EXPECT_EQ(hit, vector3df(2, 2, 0));
	// The plane test takes the line in both directions, here 5 steps backwards, and ignores the
	// triangle's edges; the triangle test below rejects the same point.
	EXPECT_TRUE(plane_line_intersection(A, B, C, vector3df(20, 20, 5), vector3df(0, 0, 1), hit));
	EXPECT_EQ(hit, vector3df(20, 20, 0)) << "behind the origin still meets the plane";
	EXPECT_FALSE(triangle_line_intersection(A, B, C, vector3df(20, 20, 5), vector3df(0, 0, -1), hit));
	EXPECT_FALSE(plane_line_intersection(A, B, C, vector3df(2, 2, 5), vector3df(1, 0, 0), hit));

	const vector3df lo(0, 0, 0), hi(10, 10, 10);
	// The box begins 5 ahead, so a reach of 6 meets it and 4 does not. A start inside counts even
	// with no direction and no reach.
	EXPECT_TRUE(ray_aabb_intersection(vector3df(-5, 5, 5), vector3df(1, 0, 0), lo, hi, 6));
	EXPECT_FALSE(ray_aabb_intersection(vector3df(-5, 5, 5), vector3df(1, 0, 0), lo, hi, 4));
	EXPECT_FALSE(ray_aabb_intersection(vector3df(-5, 20, 5), vector3df(1, 0, 0), lo, hi, 100));
	EXPECT_TRUE(ray_aabb_intersection(vector3df(5, 5, 5), vector3df(0, 0, 0), lo, hi, 0));
}

TEST(CollisionGeometry, VectorHelpers)
{
	EXPECT_TRUE(Equals(1.0f, 1.05f, 0.1f));
	// In float, 1.1 - 1 comes out a hair above 0.1.
	EXPECT_FALSE(Equals(1.0f, 1.1f, 0.1f));
	vector3df v(3, 0, 4);
	EXPECT_EQ(Length(&v), 5.0f);
	SetLength(&v, 10);
	EXPECT_EQ(v, vector3df(6, 0, 8));
	vector3df zero;
	EXPECT_EQ(Normalize(&zero), vector3df(0, 0, 0));
	// Each component is held against 0.00001 by itself: the length of this vector is about
	// 0.000013, yet it counts as zero. The limit itself no longer does.
	EXPECT_TRUE(IsZero2(vector3df(0.000009f, -0.000009f, 0)));
	EXPECT_FALSE(IsZero2(vector3df(0.00001f, 0, 0)));
	// Points on the faces of the box belong to it.
	EXPECT_TRUE(CheckPtInBBox(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(1, 0, 0.5f)));
	EXPECT_FALSE(CheckPtInBBox(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(1.01f, 0, 0.5f)));
	const vector3df t = TangentPlaneNormalOfEllipsoid(vector3df(0, 0, 160), vector3df(0, 0, 0),
	                                                  vector3df(80, 80, 160));
	EXPECT_EQ(t, vector3df(0, 0, 1));
}

TEST(CollisionGeometry, TriangleAgainstBoxAndTexcoords)
{
	const COctree::_Triangle tri = {vector3df(0, 0, 0), vector3df(10, 0, 0), vector3df(0, 10, 0), 0};
	float w0, w1, w2;
	EXPECT_TRUE(CalculateTexcoord(tri, vector3df(2, 3, 0), &w0, &w1, &w2));
	// The weights are the shares of the corners and add up to 1: 2 / 10 for the second, 3 / 10 for
	// the third and the remaining 0.5 for the first. At (8, 8) the first would be -0.6, so the
	// point is outside.
	EXPECT_FLOAT_EQ(w1, 0.2f);
	EXPECT_FLOAT_EQ(w2, 0.3f);
	EXPECT_FLOAT_EQ(w0, 0.5f);
	EXPECT_FALSE(CalculateTexcoord(tri, vector3df(8, 8, 0), &w0, &w1, &w2));

	// Rectangle left 0, top 10, right 10, bottom 0.
	const vector2df G(0, 10), H(10, 0);
	// The corners are top left and bottom right, so the first has the larger y. A segment wholly
	// inside counts, as does one that crosses with both ends outside.
	EXPECT_TRUE(LineIntersectsAABB_2d(vector2df(2, 2), vector2df(3, 3), G, H));
	EXPECT_TRUE(LineIntersectsAABB_2d(vector2df(-5, 5), vector2df(15, 5), G, H));
	EXPECT_FALSE(LineIntersectsAABB_2d(vector2df(-5, 15), vector2df(-1, 20), G, H));
}

} // namespace collisioncases
} // namespace
