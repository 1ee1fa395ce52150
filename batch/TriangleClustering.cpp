/*
 * Sorts the triangles of a draw into clusters, lists of triangle numbers under integer keys, by
 * three independent methods: a kd-tree from which groups are taken outermost first, a grid over
 * the triangles' centres, and k-means. The k-means path starts from random means spread by
 * distributeMeans, alternates assignment with reseeding, and reads its lists from the last
 * assignment. The methods append to the map they are given and count keys from 0, so entries
 * already in it would mix with the new ones.
 */
#include "batch/TriangleClustering.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "batch/CKdTree.h"
#include "core/os.h"

namespace pelune
{
namespace video
{

namespace
{

// Counts shifts until value is 0: 0 gives 0, 1 gives 1, 31 gives 5. For a power of two, the result
// less 1 is the exponent, which the k-means code uses as a depth.
u32 clusteringBitLength(u32 value)
{
	u32 bits = 0;
	for (; value; value >>= 1)
		++bits;
	return bits;
}

// Truncation puts -0.9 and 0.9 both in cell 0, so that cell is twice as wide as its neighbours.
// The negated comparisons also catch a NaN quotient, which ends in the lowest cell.
s32 clusteringGridCell(f32 centre, f32 size)
{
	if (size == 0.0f)
		return 0;
	const f32 q = centre / size;
	// Out-of-range quotients clamp instead of overflowing the conversion.
	if (!(q > -2147483520.0f))
		return std::numeric_limits<s32>::min();
	if (!(q < 2147483520.0f))
		return std::numeric_limits<s32>::max();
	return static_cast<s32>(q);
}

f32 clusteringRandom01()
{
	return static_cast<f32>(os::rand15()) / 32767.0f;
}

f32& clusteringAxis(core::vector3d<f32>& v, s32 axis)
{
	return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

} // namespace

u32 getKdTreeClusteringDepth(u32 triangleCount, u32 clusterVertices)
{
	return clusterVertices ? clusteringBitLength(static_cast<u32>(3ull * triangleCount / clusterVertices)) : 0;
}

void kdTreeClustering(SClusterMap& clusters, const std::vector<STriangleRecord>& triangles, u32 clusterVertices,
	const core::aabbox3d<f32>& box)
{
	if (clusterVertices == 0 || triangles.empty())
		return;
	core::CKdTree tree(box, getKdTreeClusteringDepth(static_cast<u32>(triangles.size()), clusterVertices));
	for (const STriangleRecord& t : triangles)
		tree.add(t);
	const u32 k = clusterVertices / 3;
	u32 key = 0;
	std::vector<STriangleRecord> neighbours;
	while (tree.getElementCount() != 0)
	{
		// Copied, because the record is still used after its removal. Removing it first keeps it
		// from being found as its own neighbour.
		const STriangleRecord farthest = *tree.findFarthest();
		tree.remove(farthest);
		neighbours.clear();
		tree.findKNearest(k, farthest, neighbours);
		std::vector<u32>& cluster = clusters[key];
		cluster.push_back(farthest.Number);
		for (const STriangleRecord& n : neighbours)
		{
			tree.remove(n);
			cluster.push_back(n.Number);
		}
		++key;
	}
}

void spatialGridClustering(SClusterMap& clusters, const std::vector<STriangleRecord>& triangles,
	const core::vector3d<f32>& cellSize)
{
	// Cells are told apart by their integer triple, numbered in order of first use:
	// a hash or a text of the three numbers would merge different cells.
	std::map<std::vector<s32>, u32> keys;
	for (u32 i = 0; i < triangles.size(); ++i)
	{
		const core::vector3d<f32> c = triangles[i].getCenter();
		const std::vector<s32> cell = {clusteringGridCell(c.X, cellSize.X), clusteringGridCell(c.Y, cellSize.Y),
			clusteringGridCell(c.Z, cellSize.Z)};
		// The size is read before the insertion, so cells A, B, A get the numbers 0, 1, 0.
		const auto found = keys.emplace(cell, static_cast<u32>(keys.size())).first;
		clusters[found->second].push_back(i);
	}
}

// The whole recursion shares remaining and stops when it reaches 0, so a short supply leaves the
// last cells empty: depth 2 with 3 remaining skips only the upper cell of the high half.
void distributeMeans(u32 depth, const core::aabbox3d<f32>& box, std::vector<core::vector3d<f32> >& means, s32 axis,
	u32& remaining)
{
	if (remaining == 0)
		return;
	if (depth == 0)
	{
		const f32 r1 = clusteringRandom01();
		const f32 r2 = clusteringRandom01();
		const f32 r3 = clusteringRandom01();
		const core::vector3d<f32> extent = box.MaxEdge - box.MinEdge;
		means.push_back(core::vector3d<f32>(box.MinEdge.X + r1 * extent.X, box.MinEdge.Y + r2 * extent.Y,
			box.MinEdge.Z + r3 * extent.Z));
		--remaining;
		return;
	}
	core::aabbox3d<f32> low = box;
	core::aabbox3d<f32> high = box;
	core::vector3d<f32> centre = box.getCenter();
	clusteringAxis(low.MaxEdge, axis) = clusteringAxis(centre, axis);
	clusteringAxis(high.MinEdge, axis) = clusteringAxis(centre, axis);
	distributeMeans(depth - 1, low, means, (axis + 1) % 3, remaining);
	distributeMeans(depth - 1, high, means, (axis + 1) % 3, remaining);
}

namespace
{

struct SKMeansCluster
{
	u32 Count;
	core::aabbox3d<f32> Box;
	core::vector3d<f32> Sum;
};

u32 kMeansNearest(const std::vector<core::vector3d<f32> >& means, u32 m, const core::vector3d<f32>& c)
{
	u32 best = 0;
	f32 bestDistance = FLT_MAX;
	for (u32 j = 0; j < m && j < means.size(); ++j)
	{
		const f32 d = c.getDistanceFromSQ(means[j]);
		if (d < bestDistance)
		{
			bestDistance = d;
			best = j;
		}
	}
	return best;
}

f64 kMeansAssign(const std::vector<STriangleRecord>& triangles, std::vector<core::vector3d<f32> >& means, u32 m,
	std::vector<u32>& assignment, std::vector<SKMeansCluster>& clusters)
{
	for (SKMeansCluster& c : clusters)
		c = SKMeansCluster{0, core::aabbox3d<f32>(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX),
			core::vector3d<f32>(0.0f, 0.0f, 0.0f)};
	for (u32 t = 0; t < triangles.size(); ++t)
	{
		const u32 j = kMeansNearest(means, m, triangles[t].getCenter());
		assignment[t] = j;
		SKMeansCluster& c = clusters[j];
		++c.Count;
		// Whole triangle boxes go in, not just centres, because kMeansReseed spreads new means
		// over this box.
		c.Box.addInternalPoint(triangles[t].Box.MaxEdge);
		c.Box.addInternalPoint(triangles[t].Box.MinEdge);
		c.Sum += triangles[t].getCenter();
	}
	f64 change = 0.0;
	for (u32 j = 0; j < m && j < means.size(); ++j)
	{
		// A mean that attracts nothing stays where it is.
		const core::vector3d<f32> next = clusters[j].Count ? clusters[j].Sum * (1.0f / clusters[j].Count) : means[j];
		// The sum stops growing once it passes 0.01, the caller's threshold, so the result is not
		// the total movement.
		if (change <= 0.01)
			change += next.getDistanceFromSQ(means[j]);
		means[j] = next;
	}
	return change;
}

void kMeansReseed(const std::vector<SKMeansCluster>& clusters, u32 target, u32 m, const core::aabbox3d<f32>& box,
	std::vector<core::vector3d<f32> >& means)
{
	means.clear();
	for (const SKMeansCluster& c : clusters)
	{
		// One new mean per target triangles: with target 100, a cluster of 350 gets 3 and one of
		// 99 gets none.
		u32 a = target ? c.Count / target : 0;
		if (a == 0 || means.size() >= m)
			continue;
		// Quotas can exceed m because target is rounded down: 7 triangles with m 4 give target 1,
		// hence up to 7 means.
		a = std::min<u32>(a, m - static_cast<u32>(means.size()));
		distributeMeans(static_cast<u32>(std::ceil(std::log2(static_cast<f64>(a)))), c.Box, means, 0, a);
	}
	u32 missing = m - static_cast<u32>(std::min<size_t>(means.size(), m));
	distributeMeans(clusteringBitLength(m) - 1, box, means, 0, missing);
}

} // namespace

void kMeansClustering(SClusterMap& clusters, const std::vector<STriangleRecord>& triangles, u32 clusterCount,
	const core::aabbox3d<f32>& box)
{
	if (triangles.empty())
		return;
	// The smallest power of two not below clusterCount: 5 gives 8, 8 stays 8, 0 gives 1. The limit
	// stops the shift before it wraps to 0 and loops for ever.
	u32 m = 1;
	while (m < clusterCount && m < 0x80000000u)
		m <<= 1;
	const u32 target = static_cast<u32>(triangles.size()) / m;
	std::vector<core::vector3d<f32> > means;
	u32 remaining = std::numeric_limits<u32>::max();
	distributeMeans(clusteringBitLength(m) - 1, box, means, 0, remaining);
	std::vector<u32> assignment(triangles.size(), 0);
	std::vector<SKMeansCluster> records(m);
	// Assignment steps until the means settle, then a reseeding; five reseedings end it.
	// The step cap keeps means that never settle in floats from looping for ever.
	f64 change = DBL_MAX;
	u32 reseedings = 0;
	for (u32 step = 0; step < 100000; ++step)
	{
		if (change > 0.01)
		{
			change = kMeansAssign(triangles, means, m, assignment, records);
			continue;
		}
		kMeansReseed(records, target, m, box, means);
		// No assignment follows the fifth reseeding, so the lists below come from the means that
		// settled before it.
		if (++reseedings == 5)
			break;
		change = FLT_MAX;
	}
	// A mean without triangles adds no entry, so the keys can have gaps.
	for (u32 t = 0; t < triangles.size(); ++t)
		clusters[assignment[t]].push_back(t);
}

} // namespace video
} // namespace pelune
