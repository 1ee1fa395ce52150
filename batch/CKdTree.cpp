/*
 * Sorts triangle records into leaves by the centres of their boxes and answers farthest and
 * k-nearest queries over them. Adding a record makes the missing nodes on its path; removal and
 * nearest queries repeat the same strict below-the-plane test, so they reach the side that adding
 * chose. Both queries work with pointers into the leaf vectors, so a pointer from findFarthest
 * must not be used after the tree changes.
 */
#include "batch/CKdTree.h"

#include <algorithm>
#include <queue>

namespace pelune
{
namespace core
{

namespace
{

f32 kdCellCenter(const aabbox3d<f32>& cell, s32 axis)
{
	return axis == 0 ? (cell.MinEdge.X + cell.MaxEdge.X) * 0.5f
					 : axis == 1 ? (cell.MinEdge.Y + cell.MaxEdge.Y) * 0.5f : (cell.MinEdge.Z + cell.MaxEdge.Z) * 0.5f;
}

f32& kdCorner(vector3d<f32>& corner, s32 axis)
{
	return axis == 0 ? corner.X : axis == 1 ? corner.Y : corner.Z;
}

bool kdSameRecord(const STriangleRecord& a, const STriangleRecord& b)
{
	return a.Number == b.Number && a.Box.MinEdge == b.Box.MinEdge && a.Box.MaxEdge == b.Box.MaxEdge;
}

} // namespace

struct CKdTree::SKdSearch
{
	const STriangleRecord& Query;
	u32 KLeft;
	f32 Worst;
	std::priority_queue<SKdDistance> Queue;
};

CKdTree::CKdTree(const aabbox3d<f32>& box, u32 maxDepth)
	: Pool(32), MaxDepth(maxDepth), Box(box), ElementCount(0)
{
	Root.Axis = 0;
	Root.Split = kdCellCenter(box, 0);
}

CKdTree::SKdNode* CKdTree::makeChild(const aabbox3d<f32>& childCell, s8 axis)
{
	// The pool frees its nodes only when the tree goes, so removing records leaves emptied leaves
	// behind and the walks must accept them.
	SKdNode* node = Pool.construct();
	node->Axis = axis;
	node->Split = kdCellCenter(childCell, axis);
	return node;
}

void CKdTree::add(const STriangleRecord& record)
{
	SKdNode* node = &Root;
	aabbox3d<f32> cell = Box;
	for (u32 depth = MaxDepth; depth > 0; --depth)
	{
		// With x from 0 to 8 the root splits at 4. A record centred at x = 1 goes low, its cell
		// shrinks to 0 to 4, and the next x split, three levels down, lies at 2.
		const s32 axis = node->Axis;
		const s8 next = static_cast<s8>((axis + 1) % 3);
		const bool low = lessThanPlane(record, node->Split, axis);
		if (low)
			kdCorner(cell.MaxEdge, axis) = node->Split;
		else
			kdCorner(cell.MinEdge, axis) = node->Split;
		SKdNode*& child = low ? node->Low : node->High;
		if (!child)
			child = makeChild(cell, next);
		node = child;
	}
	node->Elements.push_back(record);
	++ElementCount;
}

void CKdTree::remove(const STriangleRecord& record)
{
	SKdNode* node = &Root;
	for (;;)
	{
		SKdNode* child = lessThanPlane(record, node->Split, node->Axis) ? node->Low : node->High;
		// The walk ends at a leaf, or at an inner node where nothing was ever added on that side;
		// inner nodes hold no elements, so nothing is removed there.
		if (!child)
			break;
		node = child;
	}
	std::vector<STriangleRecord>& elements = node->Elements;
	const auto end = std::remove_if(elements.begin(), elements.end(),
		[&record](const STriangleRecord& e) { return kdSameRecord(e, record); });
	ElementCount -= static_cast<u32>(elements.end() - end);
	elements.erase(end, elements.end());
}

void CKdTree::findFarthest(const SKdNode* node, const STriangleRecord*& best, f32& bestDistance) const
{
	if (!node)
		return;
	if (!node->Low && !node->High)
	{
		for (const STriangleRecord& e : node->Elements)
		{
			const f32 d = distanceKdTree(e, Box);
			if (d > bestDistance)
			{
				bestDistance = d;
				best = &e;
			}
		}
		return;
	}
	findFarthest(node->Low, best, bestDistance);
	findFarthest(node->High, best, bestDistance);
}

const STriangleRecord* CKdTree::findFarthest() const
{
	const STriangleRecord* best = nullptr;
	// Starts below zero so that an element exactly at the centre, at distance 0, is still taken.
	f32 bestDistance = -1.0f;
	findFarthest(&Root, best, bestDistance);
	return best;
}

void CKdTree::findKNearest(const SKdNode* node, SKdSearch& search) const
{
	if (!node)
		return;
	if (!node->Low && !node->High)
	{
		for (const STriangleRecord& e : node->Elements)
		{
			const f32 d = distanceKdTree(search.Query, e);
			if (search.KLeft == 0)
			{
				if (d >= search.Queue.top().Distance)
					continue;
				// The queue is full and its top is the farthest kept. With k = 2 and 9 and 4 held,
				// a distance of 1 pops 9, Worst falls to 4, and 1 takes the free slot.
				const f32 popped = search.Queue.top().Distance;
				search.Queue.pop();
				search.Worst = search.Queue.empty() ? popped : search.Queue.top().Distance;
				++search.KLeft;
			}
			if (d > search.Worst)
				search.Worst = d;
			search.Queue.push(SKdDistance{d, &e});
			--search.KLeft;
		}
		return;
	}
	const bool lowFirst = lessThanPlane(search.Query, node->Split, node->Axis);
	findKNearest(lowFirst ? node->Low : node->High, search);
	const f32 d = distanceKdTree(search.Query, node->Split, node->Axis);
	// Distances are squared on both sides. Once k elements are held and the plane is no nearer
	// than Worst, nothing beyond it can replace one of them.
	if (!(search.KLeft == 0 && d >= search.Worst))
		findKNearest(lowFirst ? node->High : node->Low, search);
}

void CKdTree::findKNearest(u32 k, const STriangleRecord& query, std::vector<STriangleRecord>& result) const
{
	// With k = 0 nothing can be kept: the search would compare with an empty queue.
	if (k == 0)
		return;
	SKdSearch search{query, k, 0.0f, std::priority_queue<SKdDistance>()};
	findKNearest(&Root, search);
	while (!search.Queue.empty())
	{
		result.push_back(*search.Queue.top().Record);
		search.Queue.pop();
	}
}

} // namespace core
} // namespace pelune
