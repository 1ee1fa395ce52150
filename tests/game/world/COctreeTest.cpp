/*
 * Checks the octree that collision queries run on. Triangles come in from arrays, from mesh
 * buffers or as keyed obstacle lists, and the tree sorts them into cubic nodes that split by size.
 * Box, ray and segment queries then collect or hit the triangles in the leaves they reach. Pushing
 * or ejecting obstacles only marks the tree stale, and the next query rebuilds it, so the tests
 * often query before they look at nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/CMatrix4.h"
#include "core/line3d.h"
#include "game/world/COctree.h"
#include "tests/support/LogCapture.h"

using core::vector3df;

namespace
{
namespace coctree {

using namespace pelune;

COctree::_Triangle tri(const vector3df& a, const vector3df& b, const vector3df& c, u8 tag = 0)
{
	COctree::_Triangle t = {a, b, c, tag};
	return t;
}

void expectBox(const COctree::_AABBbox& box, const vector3df& min, const vector3df& max)
{
	EXPECT_EQ(box.Min, min);
	EXPECT_EQ(box.Max, max);
}

TEST(Octree, OneLargeTriangleSplitsTwiceIntoLeavesOf252AndAHalf)
{
	COctree octree;
	const COctree::_Triangle t = tri(vector3df(0, 0, 0), vector3df(1000, 0, 0), vector3df(0, 1000, 0));
	octree.Create(&t, 1);
	const COctree::_OctreeNode* root = octree.GetRoot();
	// The longest side, 1000, plus a margin of 5 at both ends gives a cube of 1010. The triangle
	// is flat in z, so the cube reaches 505 to either side of z = 0.
	expectBox(root->box, vector3df(-5, -5, -505), vector3df(1005, 1005, 505));
	EXPECT_FALSE(root->leaf);
	EXPECT_TRUE(root->triangles.empty());
	// All 8 children of side 505; below each, the 4 cubes that reach z = 0.
	EXPECT_EQ(octree.GetNodeCount(), 8 + 8 * 4);
	// Child 7 is the upper half on all three axes and child 0 the lower half; child 4 is upper in
	// z alone. The triangle touches child 7 only at (500, 500), yet four cubes exist below it,
	// because nodes are chosen by the triangle's bounding box.
	const COctree::_OctreeNode* upper = root->children[7];
	ASSERT_NE(upper, nullptr);
	expectBox(upper->box, vector3df(500, 500, 0), vector3df(1005, 1005, 505));
	EXPECT_FALSE(upper->leaf);
	const COctree::_OctreeNode* leaf = upper->children[0];
	ASSERT_NE(leaf, nullptr);
	expectBox(leaf->box, vector3df(500, 500, 0), vector3df(752.5f, 752.5f, 252.5f));
	EXPECT_TRUE(leaf->leaf);
	EXPECT_EQ(leaf->triangles.size(), 1u);
	EXPECT_EQ(upper->children[4], nullptr) << "the upper half in z does not reach the triangle";

	// A box over the whole tree reaches 32 leaves and answers the triangle once.
	COctree::_AABBbox all = {vector3df(-1e6f), vector3df(1e6f)};
	COctree::_Triangle out[4];
	int count = 0;
	std::vector<COctree::_OctreeNode*> leaves;
	EXPECT_TRUE(octree.GetTriangles(all, out, 4, count, &leaves));
	EXPECT_EQ(leaves.size(), 32u);
	EXPECT_EQ(count, 1);
	EXPECT_EQ(out[0].B, t.B);
}

TEST(Octree, AnEmptyTreeSpans15AroundTheOrigin)
{
	COctree octree;
	octree.ConstructOctree();
	expectBox(octree.GetRoot()->box, vector3df(-15, -15, -15), vector3df(15, 15, 15));
	EXPECT_TRUE(octree.GetRoot()->leaf);
	EXPECT_EQ(octree.GetNodeCount(), 0);
	COctree::_Triangle out[1];
	int count = 0;
	const COctree::_AABBbox box = {vector3df(-1), vector3df(1)};
	EXPECT_FALSE(octree.GetTriangles(box, out, 1, count, nullptr));
	// The ray overload takes a start, a direction and a length, while the box overload takes two
	// corners.
	EXPECT_FALSE(octree.GetTriangles(vector3df(-20, 0, 0), vector3df(1, 0, 0), 40, out, 1, count, nullptr));
	vector3df point(7, 7, 7);
	COctree::_Triangle hit = tri(vector3df(1), vector3df(2), vector3df(3), 9);
	// Without a hit the answer is the length passed in, so a caller has to compare it with that
	// length to tell a hit from a miss.
	EXPECT_EQ(octree.getCollisionPoint(core::line3df(vector3df(0, 0, 0), vector3df(0, 0, 10)), point, hit, 10), 10.0f);
	EXPECT_EQ(point, vector3df(7, 7, 7)) << "written only by a hit";
	EXPECT_EQ(hit.tag, 9);
}

TEST(Octree, ABoxQueryOfALeafRootAnswersItsTrianglesWhereverTheBoxIs)
{
	COctree octree;
	const COctree::_Triangle t = tri(vector3df(0, 0, 0), vector3df(10, 0, 0), vector3df(0, 10, 0));
	octree.Create(&t, 1);
	ASSERT_TRUE(octree.GetRoot()->leaf);
	const COctree::_AABBbox far = {vector3df(5000), vector3df(6000)};
	COctree::_Triangle out[2];
	// One triangle is taken as found already, so the new one is appended at out[1]. Callers that
	// want a fresh result must set the count to 0 themselves.
	int count = 1;
	EXPECT_TRUE(octree.GetTriangles(far, out, 2, count, nullptr));
	EXPECT_EQ(count, 2) << "the running count is not reset";
	count = 2;
	EXPECT_TRUE(octree.GetTriangles(far, out, 2, count, nullptr)) << "found, though nothing fits";
	EXPECT_EQ(count, 2);
}

TEST(Octree, ABoxQueryTakesOnlyTheLeavesItTouches)
{
	COctree octree;
	std::vector<COctree::_Triangle> ts;
	for (int i = 0; i < 10; ++i)
	{
		// Triangles 1000 apart end up in different leaves, so the box around x = 3000 reaches
		// number 3 alone.
		const float x = i * 1000.0f;
		ts.push_back(tri(vector3df(x, 0, 0), vector3df(x + 10, 0, 0), vector3df(x, 10, 0), static_cast<u8>(i)));
	}
	octree.Create(ts.data(), static_cast<int>(ts.size()));
	const COctree::_AABBbox near3 = {vector3df(2990, -10, -10), vector3df(3020, 20, 10)};
	COctree::_Triangle out[10];
	int count = 0;
	EXPECT_TRUE(octree.GetTriangles(near3, out, 10, count, nullptr));
	ASSERT_EQ(count, 1);
	EXPECT_EQ(out[0].tag, 3);
}

TEST(Octree, ASegmentHitsTheNearestTriangleStrictlyBetweenItsEnds)
{
	COctree octree;
	const COctree::_Triangle ts[] = {
		tri(vector3df(-100, -100, 0), vector3df(-100, 100, 0), vector3df(100, -100, 0), 1),
		tri(vector3df(-100, -100, 50), vector3df(-100, 100, 50), vector3df(100, -100, 50), 2),
	};
	octree.Create(ts, 2);
	vector3df point;
	COctree::_Triangle hit = {};
	// The segment passes z = 50 after 50 units and z = 0 after 100; the nearer hit wins although
	// its triangle comes second in the array.
	const core::line3df down(vector3df(-10, -10, 100), vector3df(-10, -10, -100));
	EXPECT_FLOAT_EQ(octree.getCollisionPoint(down, point, hit, 200), 50.0f);
	EXPECT_EQ(hit.tag, 2);
	EXPECT_EQ(point, vector3df(-10, -10, 50));

	// Ending exactly on the lower triangle: that hit does not count.
	const core::line3df toFloor(vector3df(-10, -10, 20), vector3df(-10, -10, 0));
	hit.tag = 0;
	// The answer is the full length of 20, the same as for a miss, and the triangle is left as it
	// was.
	EXPECT_EQ(octree.getCollisionPoint(toFloor, point, hit, 20), 20.0f);
	EXPECT_EQ(hit.tag, 0);
}

TEST(Octree, ObstacleTrianglesMakeTheTreeStaleUntilTheNextQuery)
{
	COctree octree;
	octree.ConstructOctree();
	COctree::_Triangle gate = tri(vector3df(0, 0, 0), vector3df(0, 10, 0), vector3df(10, 0, 0), 4);
	// The tree keeps these pointers, so the triangle has to outlive its stay in the tree.
	const std::vector<COctree::_Triangle*> list(1, &gate);
	octree.PushOutTriangles(7, &list);
	octree.PushOutTriangles(7, &list);
	EXPECT_TRUE(octree.IsStale());

	COctree::_Triangle out[4];
	int count = 0;
	std::vector<COctree::_OctreeNode*> leaves;
	const COctree::_AABBbox box = {vector3df(-1), vector3df(1)};
	// This query rebuilds the tree first, so the leaf already holds the obstacle.
	EXPECT_TRUE(octree.GetTriangles(box, out, 4, count, &leaves));
	EXPECT_FALSE(octree.IsStale());
	ASSERT_EQ(leaves.size(), 1u);
	EXPECT_EQ(leaves[0]->triangles.size(), 2u) << "the same key twice doubles its pointers";
	EXPECT_EQ(count, 1) << "answered once";
	// A triangle of 10 x 10 with the margin of 5 gives a cube with side 20, centred on z = 0.
	expectBox(octree.GetRoot()->box, vector3df(-5, -5, -10), vector3df(15, 15, 10));

	// One call removes both pushes made under key 7, and the unknown key 99 is ignored.
	octree.EjectOutTriangles(7);
	octree.EjectOutTriangles(99);
	EXPECT_TRUE(octree.IsStale());
	count = 0;
	EXPECT_FALSE(octree.GetTriangles(box, out, 4, count, nullptr));
}

// A collision mesh turned by 90 degrees about z, scaled by 2 and moved: the triangles lie
// where the mesh is drawn, corners in reverse order.
TEST(Octree, MeshBuffersArePushedThroughTheirWholeTransformation)
{
	const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9};
	// The second triangle names vertex 7 of only 4 and is dropped with a warning. The seventh
	// index does not complete a triangle and is ignored.
	const u16 indices[] = {0, 1, 2, 0, 2, 7, 2};
	COctree::SMeshTree tree;
	COctree::SMeshBuffer buffer;
	buffer.transformation.makeIdentity();
	// These entries turn x into +y and y into -x, each doubled, so vertex 2 at (0, 1, 0) goes to
	// (-2, 0, 0) and, once moved, to (98, 200, 300).
	buffer.transformation[0] = 0;
	buffer.transformation[1] = 2;
	buffer.transformation[4] = -2;
	buffer.transformation[5] = 0;
	buffer.transformation[10] = 2;
	buffer.transformation.setTranslation(vector3df(100, 200, 300));
	buffer.positions = positions;
	buffer.vertexCount = 4;
	buffer.indices = indices;
	buffer.indexCount = 7;
	tree.buffers.push_back(buffer);

	test::LogCapture log;
	COctree octree;
	octree.PushTriangles(tree, 6);
	ASSERT_EQ(octree.GetStaticTriangles().size(), 1u);
	EXPECT_TRUE(log.contains("index past", ELL_WARNING));
	const COctree::_Triangle& t = octree.GetStaticTriangles()[0];
	EXPECT_EQ(t.A, vector3df(98, 200, 300));
	EXPECT_EQ(t.B, vector3df(100, 202, 300));
	EXPECT_EQ(t.C, vector3df(100, 200, 300));
	EXPECT_EQ(t.tag, 6);
	// (C - A) x (B - A) is the model triangle's own normal, turned: still +z.
	EXPECT_GT((t.C - t.A).crossProduct(t.B - t.A).Z, 0);

	// A translation alone adds the node's position to every corner.
	tree.buffers[0].transformation.makeIdentity();
	tree.buffers[0].transformation.setTranslation(vector3df(0.5f, 0.25f, 3));
	// Create adds to the triangles pushed before and keeps them, so the new one is at index 1,
	// with tag 0.
	octree.Create(tree);
	ASSERT_EQ(octree.GetStaticTriangles().size(), 2u);
	EXPECT_EQ(octree.GetStaticTriangles()[1].A, vector3df(0.5f, 1.25f, 3));
	EXPECT_EQ(octree.GetStaticTriangles()[1].tag, 0);
}

TEST(Octree, RayQueriesFillFromZeroAndStopAtTheCapacity)
{
	COctree octree;
	std::vector<COctree::_Triangle> ts;
	for (int i = 0; i < 5; ++i)
		ts.push_back(tri(vector3df(0, 0, float(i)), vector3df(0, 10, float(i)), vector3df(10, 0, float(i))));
	octree.Create(ts.data(), 5);
	COctree::_Triangle out[3];
	// Unlike the box query, the ray query starts from 0 whatever the count held, and a miss leaves
	// it at 0. Five triangles lie in the ray's way, but only three fit.
	int count = 2;
	EXPECT_TRUE(octree.GetTriangles(vector3df(1, 1, -10), vector3df(0, 0, 1), 30, out, 3, count, nullptr));
	EXPECT_EQ(count, 3);
	EXPECT_FALSE(octree.GetTriangles(vector3df(1, 1000, -10), vector3df(1, 0, 0), 30, out, 3, count, nullptr));
	EXPECT_EQ(count, 0);
}

// When a leaf holds more triangles than the query may return, the ones that reach the
// query box come first whatever their place in memory.
TEST(Octree, AFullBoxQueryKeepsTheTrianglesThatReachTheBox)
{
	std::vector<COctree::_Triangle> ts;
	for (int i = 0; i < 60; ++i)
	{
		// Triangle i covers x from 5i to 5i + 4, so the box from 290 to 300 is reached by 58 (290
		// to 294) and 59 (295 to 299) and by no other.
		const float x = i * 5.0f;
		ts.push_back(tri(vector3df(x, 0, 0), vector3df(x, 4, 0), vector3df(x + 4, 0, 0), static_cast<u8>(i)));
	}
	COctree octree;
	octree.Create(ts.data(), 60);
	// The row is about 300 long, too short to split, so all 60 share one leaf and 10 of them
	// cannot be returned.
	ASSERT_TRUE(octree.GetRoot()->leaf);
	COctree::_Triangle out[50];
	int count = 0;
	const COctree::_AABBbox nearLast = {vector3df(290, -1, -1), vector3df(300, 5, 1)};
	EXPECT_TRUE(octree.GetTriangles(nearLast, out, 50, count, nullptr));
	ASSERT_EQ(count, 50);
	EXPECT_EQ(out[0].tag, 58);
	EXPECT_EQ(out[1].tag, 59);
	EXPECT_EQ(out[2].tag, 0) << "then the rest in their order";
}

// A broken model's triangle of 1e8 units would split into some 1e11 nodes; the build
// stops at a node budget and says so.
TEST(Octree, AbsurdlyLargeTrianglesStopSplittingAtANodeBudget)
{
	test::LogCapture log;
	COctree octree;
	const COctree::_Triangle huge = tri(vector3df(0, 0, 0), vector3df(0, 1e8f, 0), vector3df(1e8f, 0, 0));
	octree.Create(&huge, 1);
	EXPECT_TRUE(log.contains("stopped splitting", ELL_WARNING));
	EXPECT_LE(octree.GetNodeCount(), 1 << 19);
	vector3df point;
	COctree::_Triangle hit = {};
	const core::line3df down(vector3df(10, 10, 100), vector3df(10, 10, -100));
	// Nodes that were not split further still hold the triangle, so the hit at z = 0 is found at
	// its right distance.
	EXPECT_FLOAT_EQ(octree.getCollisionPoint(down, point, hit, 200), 100.0f);
}

// A ray along a leaf crowded with more than 100 triangles still finds the one in its way.
TEST(Octree, ARayThroughACrowdedLeafFindsTheTriangleInItsWay)
{
	std::vector<COctree::_Triangle> ts;
	for (int i = 0; i < 150; ++i)
	{
		const float y = i * 3.0f;
		// The last triangle starts at y = 149 x 3 = 447, so the segment at (0.5, 447.5) passes
		// inside it. The tag of 149 still fits in a u8.
		ts.push_back(tri(vector3df(0, y, 0), vector3df(0, y + 2, 0), vector3df(2, y, 0), static_cast<u8>(i)));
	}
	COctree octree;
	octree.Create(ts.data(), 150);
	ASSERT_TRUE(octree.GetRoot()->leaf);
	vector3df point;
	COctree::_Triangle hit = {};
	const core::line3df down(vector3df(0.5f, 447.5f, 10), vector3df(0.5f, 447.5f, -10));
	EXPECT_FLOAT_EQ(octree.getCollisionPoint(down, point, hit, 20), 10.0f);
	EXPECT_EQ(hit.tag, 149);
}

// Pushing a subtree after a build grows the triangle array the tree points into: the next
// query must answer from the new array.
TEST(Octree, TrianglesPushedAfterABuildAreFoundAndTheOldOnesStillAnswer)
{
	const float positions[] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
	const u16 indices[] = {0, 1, 2};
	COctree::SMeshTree tree;
	COctree::SMeshBuffer buffer;
	buffer.positions = positions;
	buffer.vertexCount = 3;
	buffer.indices = indices;
	buffer.indexCount = 3;
	tree.buffers.push_back(buffer);
	COctree octree;
	// Builds the tree with one triangle, tag 0 at x = 0. The pushes below add 40 more, 100 apart,
	// with their number as tag.
	octree.Create(tree);
	for (int i = 1; i <= 40; ++i)
	{
		tree.buffers[0].transformation.setTranslation(vector3df(float(100 * i), 0, 0));
		octree.PushTriangles(tree, u8(i));
	}
	// The tags of the triangles a small box at x finds.
	auto tagsAt = [&octree](float x) {
		COctree::_AABBbox box;
		box.Min = vector3df(x + 1, 1, -1);
		box.Max = vector3df(x + 2, 2, 1);
		COctree::_Triangle found[64];
		int count = 0;
		// The answer is ignored because an empty result shows up as an empty list of tags.
		octree.GetTriangles(box, found, 64, count, nullptr);
		std::vector<int> tags;
		for (int i = 0; i < count; ++i)
			tags.push_back(found[i].tag);
		return tags;
	};
	// Only the two far ends are checked against each other: a leaf is wider than the spacing of
	// 100, so a query also returns neighbours of the triangle it was aimed at.
	const std::vector<int> first = tagsAt(0);
	EXPECT_NE(std::find(first.begin(), first.end(), 0), first.end());
	EXPECT_EQ(std::find(first.begin(), first.end(), 40), first.end());
	const std::vector<int> last = tagsAt(4000);
	EXPECT_NE(std::find(last.begin(), last.end(), 40), last.end());
	EXPECT_EQ(std::find(last.begin(), last.end(), 0), last.end());
}

} // namespace coctree
} // namespace
