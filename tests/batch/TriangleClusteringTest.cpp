// Triangle clustering: the kd-tree, its depth and searches, the grid and the k-means seeds.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "batch/CKdTree.h"
#include "batch/TriangleClustering.h"
#include "core/os.h"

using namespace pelune;

namespace
{

// The box is a cube of side 0.2 centred on (x, y, z), so its centre gives back the point passed
// in. The tests choose positions by that centre.
STriangleRecord clusterTriangle(u32 number, f32 x, f32 y, f32 z)
{
	return STriangleRecord{number, core::aabbox3d<f32>(x - 0.1f, y - 0.1f, z - 0.1f, x + 0.1f, y + 0.1f, z + 0.1f)};
}

std::vector<STriangleRecord> clusterRow(u32 count)
{
	std::vector<STriangleRecord> row;
	for (u32 i = 0; i < count; ++i)
		row.push_back(clusterTriangle(i, static_cast<f32>(i), 0.0f, 0.0f));
	return row;
}

} // namespace

TEST(TriangleClustering, KdTreeDepthIsTheBitLengthOfTheClusterRatio)
{
	const struct
	{
		// Depth is the bit length of triangles divided by the triangles in a cluster, which is
		// ClusterVertices / 3 in whole numbers. 30 and 9 give 30 / 3 = 10, binary 1010, so 4; 2
		// and 9 give 0, so 0. A cluster size of 0 yields depth 0 instead of a division by zero.
		u32 Triangles, ClusterVertices, Depth;
	} rows[] = {{0, 9, 0}, {2, 9, 0}, {3, 9, 1}, {30, 9, 4}, {100, 3, 7}, {5, 0, 0}};
	for (const auto& r : rows)
		EXPECT_EQ(r.Depth, video::getKdTreeClusteringDepth(r.Triangles, r.ClusterVertices))
			<< r.Triangles << " triangles, " << r.ClusterVertices;
}

TEST(TriangleClustering, KdTreeClustersCoverEveryTriangleOnceFarthestFirst)
{
	const std::vector<STriangleRecord> row = clusterRow(10);
	const core::aabbox3d<f32> box(0, -1, -1, 9, 1, 1);
	video::SClusterMap clusters;
	video::kdTreeClustering(clusters, row, 9, box);
	// A multiset keeps repeats: a triangle placed in two clusters makes it larger than the set
	// built from it below.
	std::multiset<u32> seen;
	for (const auto& c : clusters)
	{
		EXPECT_LE(c.second.size(), 4u) << "the farthest triangle and 9 / 3 neighbours";
		seen.insert(c.second.begin(), c.second.end());
	}
	EXPECT_EQ(10u, seen.size());
	EXPECT_EQ(std::set<u32>(seen.begin(), seen.end()).size(), seen.size());
	// Triangles 0 and 9 are equally far from the centre: the first met (low side) wins.
	EXPECT_EQ(0u, clusters.begin()->second.front());
}

TEST(TriangleClustering, BelowThreeVerticesEveryTriangleIsItsOwnCluster)
{
	const std::vector<STriangleRecord> row = clusterRow(5);
	video::SClusterMap clusters;
	// 2 / 3 is 0 neighbours, so a cluster holds just the farthest triangle it started from.
	video::kdTreeClustering(clusters, row, 2, core::aabbox3d<f32>(0, -1, -1, 4, 1, 1));
	ASSERT_EQ(5u, clusters.size());
	for (const auto& c : clusters)
		EXPECT_EQ(1u, c.second.size());
	clusters.clear();
	video::kdTreeClustering(clusters, row, 0, core::aabbox3d<f32>(0, -1, -1, 4, 1, 1));
	EXPECT_TRUE(clusters.empty()) << "a cluster size of 0 makes nothing";
}

TEST(TriangleClustering, KNearestOfZeroFindsNothing)
{
	core::CKdTree tree(core::aabbox3d<f32>(0, -1, -1, 4, 1, 1), 2);
	for (const STriangleRecord& t : clusterRow(5))
		tree.add(t);
	std::vector<STriangleRecord> found;
	tree.findKNearest(0, clusterTriangle(9, 2, 0, 0), found);
	EXPECT_TRUE(found.empty());
	// The query sits exactly on triangle 2. Triangles 1 and 3 are equally near, so the other
	// result is checked only for being a different one.
	tree.findKNearest(2, clusterTriangle(9, 2, 0, 0), found);
	ASSERT_EQ(2u, found.size());
	EXPECT_NE(found[0].Number, found[1].Number);
	EXPECT_EQ(2u, found[1].Number) << "nearest last";
}

TEST(TriangleClustering, KdTreeRemovesOnlyExactRecordsAndSplitsGoHigh)
{
	// The record's centre lies on the middle planes of this box, so add and remove must pick the
	// same side of a split or the removal would not find it.
	core::CKdTree tree(core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1), 1);
	const STriangleRecord onSplit = clusterTriangle(1, 0, 0, 0);
	tree.add(onSplit);
	STriangleRecord moved = onSplit;
	moved.Box.MaxEdge.Y += 0.5f;
	tree.remove(moved);
	EXPECT_EQ(1u, tree.getElementCount()) << "same number, other box: kept";
	tree.remove(onSplit);
	EXPECT_EQ(0u, tree.getElementCount());
	EXPECT_EQ(nullptr, tree.findFarthest());
}

TEST(TriangleClustering, GridCellsAreTheIntegerTriples)
{
	// (1, 23, 4) and (12, 3, 4) read alike as decimal text; they are different cells.
	std::vector<STriangleRecord> t = {clusterTriangle(0, 1.5f, 23.5f, 4.5f), clusterTriangle(1, 12.5f, 3.5f, 4.5f),
		clusterTriangle(2, -0.5f, 0.5f, 0.5f), clusterTriangle(3, 0.5f, 0.5f, 0.5f), clusterTriangle(4, 1.6f, 23.2f, 4.9f)};
	video::SClusterMap clusters;
	// With cells one unit wide, triangle 4 at (1.6, 23.2, 4.9) truncates to (1, 23, 4), the cell
	// of triangle 0. Clusters are numbered in the order their cells are first met.
	video::spatialGridClustering(clusters, t, core::vector3d<f32>(1, 1, 1));
	ASSERT_EQ(3u, clusters.size());
	EXPECT_EQ((std::vector<u32>{0, 4}), clusters[0]);
	EXPECT_EQ((std::vector<u32>{1}), clusters[1]);
	EXPECT_EQ((std::vector<u32>{2, 3}), clusters[2]) << "-0.5 and 0.5 cell widths truncate into cell 0";
}

TEST(TriangleClustering, MeansFillTheLeafCellsLowBeforeHigh)
{
	std::vector<core::vector3d<f32> > means;
	u32 remaining = 3;
	// Two levels give four leaf cells, split on X and then on Y, for three means. They go to low X
	// low Y, low X high Y and high X low Y; remaining is counted down in place to 0.
	video::distributeMeans(2, core::aabbox3d<f32>(0, 0, 0, 4, 4, 4), means, 0, remaining);
	ASSERT_EQ(3u, means.size());
	EXPECT_EQ(0u, remaining);
	EXPECT_LE(means[0].X, 2.0f);
	EXPECT_LE(means[0].Y, 2.0f);
	EXPECT_LE(means[1].X, 2.0f);
	EXPECT_GE(means[1].Y, 2.0f);
	EXPECT_GE(means[2].X, 2.0f);
	EXPECT_LE(means[2].Y, 2.0f);
}

TEST(TriangleClustering, KMeansAssignsEveryTriangleWithFewerTrianglesThanMeans)
{
	const std::vector<STriangleRecord> row = clusterRow(3);
	video::SClusterMap clusters;
	// Eight means for three triangles leave some means without members. Cluster keys stay below
	// the number of means, and the sizes must still add up to 3.
	video::kMeansClustering(clusters, row, 8, core::aabbox3d<f32>(0, -1, -1, 2, 1, 1));
	size_t total = 0;
	for (const auto& c : clusters)
	{
		EXPECT_LT(c.first, 8u);
		total += c.second.size();
	}
	EXPECT_EQ(3u, total);
}
