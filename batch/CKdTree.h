#ifndef PELUNE_BATCH_CKDTREE_H
#define PELUNE_BATCH_CKDTREE_H

#include <vector>

#include <boost/pool/object_pool.hpp>

#include "batch/STriangleRecord.h"

namespace pelune
{
namespace core
{

//! A kd-tree of triangle records: cells halve at their midpoints on x, y, z in turn and
//! records live in the leaves, exactly the maximum depth below the root.
class CKdTree
{
public:
	CKdTree(const aabbox3d<f32>& box, u32 maxDepth);
	CKdTree(const CKdTree&) = delete;
	CKdTree& operator=(const CKdTree&) = delete;

	void add(const STriangleRecord& record);
	//! Removes every element with the record's number and exactly its box.
	void remove(const STriangleRecord& record);
	//! The element farthest from the centre of the tree's box (the first met of equals);
	//! null when the tree is empty.
	const STriangleRecord* findFarthest() const;
	//! Appends the (at most) k elements nearest to query, farthest of them first.
	void findKNearest(u32 k, const STriangleRecord& query, std::vector<STriangleRecord>& result) const;
	u32 getElementCount() const { return ElementCount; }
	u32 getMaxDepth() const { return MaxDepth; }

private:
	struct SKdNode
	{
		std::vector<STriangleRecord> Elements;
		f32 Split = 0.0f;
		SKdNode* Low = nullptr;
		SKdNode* High = nullptr;
		s8 Axis = 0;
	};
	struct SKdDistance
	{
		f32 Distance;
		const STriangleRecord* Record;
		bool operator<(const SKdDistance& other) const { return Distance < other.Distance; }
	};
	struct SKdSearch;

	SKdNode* makeChild(const aabbox3d<f32>& childCell, s8 axis);
	void findFarthest(const SKdNode* node, const STriangleRecord*& best, f32& bestDistance) const;
	void findKNearest(const SKdNode* node, SKdSearch& search) const;

	SKdNode Root;
	boost::object_pool<SKdNode> Pool;
	u32 MaxDepth;
	aabbox3d<f32> Box;
	u32 ElementCount;
};

} // namespace core
} // namespace pelune

#endif
