/*
 * Sorts collision triangles into a tree of cubes so that box and ray queries look at few of them.
 * The tree's own triangles come in through PushTriangles or Create, and obstacle triangles through
 * PushOutTriangles under a key. Nodes hold only pointers to both kinds, so a change marks the tree
 * stale and the next query rebuilds it whole. Queries walk down to the leaves, remove duplicates
 * and copy triangles out; getCollisionPoint builds on the ray query to find the nearest hit on a
 * segment.
 */
#include "game/world/COctree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/os.h"
#include "game/world/Collision.h"

using pelune::u16;
using pelune::u32;
using pelune::core::vector3df;

namespace
{

// Nodes narrower than this stay leaves, so the smallest leaves are 250 to 500 units wide.
const float MIN_SPLIT_WIDTH = 500.0f;
// The root cube is this much wider than the largest extent of the triangles.
const float ROOT_MARGIN = 10.0f;
// Splitting has no depth limit, so triangles of absurd size (from a broken model) would
// split without end; past this many nodes the remaining nodes stay leaves. Levels build a
// few thousand, a 50,000-unit flat ground some 60,000.
const int MAX_NODES = 1 << 19;
// The ray query of getCollisionPoint tests at most this many triangles.
const int RAY_CAPACITY = 100;

void widen(COctree::_AABBbox& box, const vector3df& p)
{
	if (p.X > box.Max.X) box.Max.X = p.X;
	if (p.Y > box.Max.Y) box.Max.Y = p.Y;
	if (p.Z > box.Max.Z) box.Max.Z = p.Z;
	if (p.X < box.Min.X) box.Min.X = p.X;
	if (p.Y < box.Min.Y) box.Min.Y = p.Y;
	if (p.Z < box.Min.Z) box.Min.Z = p.Z;
}

bool overlaps(const COctree::_AABBbox& a, const COctree::_AABBbox& b)
{
	// Boxes that only touch count as overlapping; otherwise a flat triangle lying exactly on the
	// face between two cubes would belong to neither.
	return a.Min.X <= b.Max.X && b.Min.X <= a.Max.X && a.Min.Y <= b.Max.Y && b.Min.Y <= a.Max.Y &&
	       a.Min.Z <= b.Max.Z && b.Min.Z <= a.Max.Z;
}

// The bits of k choose the upper half on each axis: 1 for X, 2 for Y, 4 for Z. So k = 5 is the
// upper X, lower Y, upper Z cube.
COctree::_AABBbox childCube(const COctree::_AABBbox& box, const vector3df& centre, int k)
{
	COctree::_AABBbox cube;
	cube.Min.X = (k & 1) ? centre.X : box.Min.X;
	cube.Max.X = (k & 1) ? box.Max.X : centre.X;
	cube.Min.Y = (k & 2) ? centre.Y : box.Min.Y;
	cube.Max.Y = (k & 2) ? box.Max.Y : centre.Y;
	cube.Min.Z = (k & 4) ? centre.Z : box.Min.Z;
	cube.Max.Z = (k & 4) ? box.Max.Z : centre.Z;
	return cube;
}

vector3df readPosition(const COctree::SMeshBuffer& buffer, u32 index)
{
	float xyz[3];
	// Copied bytewise because a vertex need not be aligned for floats; index 3 with a stride of 12
	// starts at byte 36.
	std::memcpy(xyz, static_cast<const unsigned char*>(buffer.positions) + std::size_t(index) * buffer.stride,
	            sizeof(xyz));
	vector3df p(xyz[0], xyz[1], xyz[2]);
	buffer.transformation.transformVect(p);
	return p;
}

} // namespace

void COctree::_AABBbox::SetFromTriangle(const _Triangle& triangle)
{
	// widen only ever grows a box, so it must start from a corner of the triangle itself.
	Min = triangle.A;
	Max = triangle.A;
	widen(*this, triangle.B);
	widen(*this, triangle.C);
}

COctree::_OctreeNode::_OctreeNode() : children{}, leaf(false)
{
	box.Min = vector3df(-10, -10, -10);
	box.Max = vector3df(10, 10, 10);
}

COctree::_OctreeNode::~_OctreeNode()
{
	// Each node owns its children, so deleting the root frees the whole tree; the triangles belong
	// elsewhere and stay.
	for (_OctreeNode* child : children)
		delete child;
}

// A root exists from the start, so a query before the first triangle finds nothing instead of
// following a null pointer.
COctree::COctree() : m_root(new _OctreeNode), m_nodeCount(0), m_stale(false) {}

COctree::~COctree()
{
	delete m_root;
}

void COctree::PushTriangles(const SMeshTree& tree, unsigned char tag)
{
	m_lastTransformation = tree.transformation;
	ReadTriangles(tree, tag, m_triangles);
	// The array may have moved under the tree's pointers: the next query rebuilds.
	m_stale = true;
}

void COctree::ReadTriangles(const SMeshTree& tree, unsigned char tag, std::vector<_Triangle>& out)
{
	for (const SMeshBuffer& buffer : tree.buffers)
		readBuffer(buffer, tag, out);
}

// Rotation and scale of the node apply as well as its translation, so that a turned or
// scaled collision mesh collides where it is drawn.
void COctree::readBuffer(const SMeshBuffer& buffer, unsigned char tag, std::vector<_Triangle>& out)
{
	if (!buffer.positions || !buffer.indices)
		return;
	// A vertex is read as three floats, 12 bytes, so a smaller stride would let neighbouring
	// vertices overlap.
	if (buffer.stride < 3 * sizeof(float))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "collision mesh buffer with a stride of %u ignored",
		                          buffer.stride);
		return;
	}
	u32 refused = 0;
	// One or two indices left over at the end are ignored: 8 indices give two triangles.
	for (u32 i = 0; i + 2 < buffer.indexCount; i += 3)
	{
		const u16 i0 = buffer.indices[i], i1 = buffer.indices[i + 1], i2 = buffer.indices[i + 2];
		if (i0 >= buffer.vertexCount || i1 >= buffer.vertexCount || i2 >= buffer.vertexCount)
		{
			++refused;
			continue;
		}
		_Triangle t;
		// The corners are taken in reverse order, which turns the winding and with it the side
		// that the triangle's normal faces.
		t.A = readPosition(buffer, i2);
		t.B = readPosition(buffer, i1);
		t.C = readPosition(buffer, i0);
		t.tag = tag;
		out.push_back(t);
	}
	if (refused)
		pelune::os::Printer::logf(pelune::ELL_WARNING,
		                          "%u collision triangles index past the %u vertices of their buffer", refused,
		                          buffer.vertexCount);
}

void COctree::Create(const SMeshTree& tree)
{
	PushTriangles(tree, 0);
	ConstructOctree();
}

// Adds to the triangles already held. A null pointer or a count of 0 adds nothing but still
// rebuilds the tree.
void COctree::Create(const _Triangle* triangles, int count)
{
	if (triangles && count > 0)
		m_triangles.insert(m_triangles.end(), triangles, triangles + count);
	ConstructOctree();
}

void COctree::seedRoot()
{
	// Starting from a real triangle matters: widening the default box around the origin would make
	// a mesh at X = 20000 span the whole way from the origin.
	if (!m_triangles.empty())
	{
		m_root->box.SetFromTriangle(m_triangles.front());
		return;
	}
	for (const auto& obstacle : m_obstacles)
	{
		if (!obstacle.second.empty())
		{
			m_root->box.SetFromTriangle(*obstacle.second.front());
			return;
		}
	}
}

// Builds the tree anew from both sources, first fitting the root cube and then splitting with a
// stack in place of recursion. Corners are read afresh, so obstacle triangles that have moved are
// sorted by their current place.
void COctree::ConstructOctree()
{
	delete m_root;
	m_root = new _OctreeNode;
	seedRoot();

	_AABBbox& box = m_root->box;
	for (_Triangle& t : m_triangles)
	{
		widen(box, t.A);
		widen(box, t.B);
		widen(box, t.C);
		m_root->triangles.push_back(&t);
	}
	for (const auto& obstacle : m_obstacles)
	{
		for (_Triangle* t : obstacle.second)
		{
			widen(box, t->A);
			widen(box, t->B);
			widen(box, t->C);
			m_root->triangles.push_back(t);
		}
	}

	const vector3df e = box.Max - box.Min;
	const vector3df c = box.Min + e * 0.5f;
	// The largest extent sets all three sides. Extents of 1000, 400 and 50 give h = 505, a cube
	// 1010 wide; its children are 505 wide and split once more, into leaves of 252.5.
	const float h = (std::max(std::max(e.X, e.Y), e.Z) + ROOT_MARGIN) * 0.5f;
	box.Min = c - vector3df(h);
	box.Max = c + vector3df(h);

	m_nodeCount = 0;
	bool budgetSpent = false;
	std::vector<_OctreeNode*> stack(1, m_root);
	while (!stack.empty())
	{
		_OctreeNode* node = stack.back();
		stack.pop_back();
		// Each node counts as a leaf until split gives it a child.
		node->leaf = true;
		if (node->triangles.empty() || node->box.Max.X - node->box.Min.X < MIN_SPLIT_WIDTH)
			continue;
		// Room is asked for all eight possible children before a split, so the limit is not passed
		// halfway. A node refused here keeps its triangles as a leaf, and none are lost.
		if (m_nodeCount + 8 > MAX_NODES)
		{
			budgetSpent = true;
			continue;
		}
		split(node, stack);
	}
	if (budgetSpent)
		pelune::os::Printer::logf(pelune::ELL_WARNING,
		                          "collision octree stopped splitting at %d nodes; its triangles span %g units",
		                          m_nodeCount, static_cast<double>(m_root->box.Max.X - m_root->box.Min.X));
	m_stale = false;
}

// Hands the node's triangles to those of its eight cubes that their bounding boxes touch. A
// triangle that reaches several cubes is listed in each of them, which is why the queries call
// dedupe. Cubes without triangles get no child.
void COctree::split(_OctreeNode* node, std::vector<_OctreeNode*>& stack)
{
	const vector3df centre = node->box.Min + (node->box.Max - node->box.Min) * 0.5f;
	for (int k = 0; k < 8; ++k)
	{
		const _AABBbox cube = childCube(node->box, centre, k);
		for (_Triangle* t : node->triangles)
		{
			_AABBbox tbox;
			tbox.SetFromTriangle(*t);
			if (!overlaps(cube, tbox))
				continue;
			if (!node->children[k])
			{
				node->children[k] = new _OctreeNode;
				node->children[k]->box = cube;
				node->children[k]->leaf = true;
				++m_nodeCount;
				node->leaf = false;
			}
			node->children[k]->triangles.push_back(t);
		}
		if (node->children[k])
			stack.push_back(node->children[k]);
	}
	// Swapping with an empty vector frees the memory, which clear would keep. A node that got no
	// child stays a leaf and still needs its list.
	if (!node->leaf)
		std::vector<_Triangle*>().swap(node->triangles);
}

// Stores pointers, so the caller's triangles must stay alive and in place until EjectOutTriangles
// is called with the same key. A second call with a key adds to its list.
void COctree::PushOutTriangles(unsigned key, const std::vector<_Triangle*>* triangles)
{
	std::vector<_Triangle*>& list = m_obstacles[key];
	if (triangles)
		list.insert(list.end(), triangles->begin(), triangles->end());
	m_stale = true;
}

void COctree::EjectOutTriangles(unsigned key)
{
	// The nodes still hold the removed pointers, but the next query rebuilds before it reads any
	// of them.
	m_obstacles.erase(key);
	m_stale = true;
}

void COctree::rebuildWhenStale()
{
	// Waiting until a query means that several changes in a row cost one rebuild.
	if (m_stale)
		ConstructOctree();
}

// The found triangles in the order of their records' addresses, each once.
void COctree::dedupe(std::vector<_Triangle*>& found)
{
	// unique drops only neighbouring repeats, so equal pointers must be brought together first.
	std::sort(found.begin(), found.end());
	found.erase(std::unique(found.begin(), found.end()), found.end());
}

void COctree::copyOut(const std::vector<_Triangle*>& found, _Triangle* out, int capacity, int& count)
{
	for (_Triangle* t : found)
	{
		// Writing goes on from count, so earlier results in out are kept, and what does not fit is
		// dropped.
		if (count >= capacity)
			break;
		out[count++] = *t;
	}
}

// Collects the full lists of the leaves that the box touches, so some results may lie outside the
// box. The result tells whether triangles were found, even if out had no room for them. Leaves
// handed out are valid until the next rebuild.
bool COctree::GetTriangles(const _AABBbox& box, _Triangle* out, int capacity, int& count,
                           std::vector<_OctreeNode*>* leaves)
{
	rebuildWhenStale();
	// The work vectors are members that keep their memory between calls, so two queries must not
	// run on one tree at the same time.
	std::vector<_Triangle*>& found = m_found;
	std::vector<_OctreeNode*>& stack = m_stack;
	found.clear();
	// The root is not tested against the box; while it is a single leaf, its triangles are found
	// for any box.
	stack.assign(1, m_root);
	while (!stack.empty())
	{
		_OctreeNode* node = stack.back();
		stack.pop_back();
		if (node->leaf)
		{
			if (leaves)
				leaves->push_back(node);
			found.insert(found.end(), node->triangles.begin(), node->triangles.end());
			continue;
		}
		for (_OctreeNode* child : node->children)
		{
			if (child && overlaps(child->box, box))
				stack.push_back(child);
		}
	}
	dedupe(found);
	// More than fit: the triangles that reach the query box go first, so that the faces
	// next to a sweeping object are not crowded out by the rest of its leaves.
	if (static_cast<int>(found.size()) > capacity - count)
		std::stable_partition(found.begin(), found.end(), [&box](const _Triangle* t) {
			_AABBbox tbox;
			tbox.SetFromTriangle(*t);
			return overlaps(tbox, box);
		});
	copyOut(found, out, capacity, count);
	return !found.empty();
}

bool COctree::GetTriangles(const vector3df& origin, const vector3df& direction, float length, _Triangle* out,
                           int capacity, int& count, std::vector<_OctreeNode*>* leaves)
{
	rebuildWhenStale();
	std::vector<_Triangle*>& found = m_found;
	std::vector<_OctreeNode*>& stack = m_stack;
	found.clear();
	stack.assign(1, m_root);
	while (!stack.empty())
	{
		_OctreeNode* node = stack.back();
		stack.pop_back();
		// The root is tested too, so a ray that misses the whole cube ends after one test.
		if (!collision::ray_aabb_intersection(origin, direction, node->box.Min, node->box.Max, length))
			continue;
		if (node->leaf)
		{
			if (leaves)
				leaves->push_back(node);
			found.insert(found.end(), node->triangles.begin(), node->triangles.end());
			continue;
		}
		for (_OctreeNode* child : node->children)
		{
			if (child)
				stack.push_back(child);
		}
	}
	// Unlike the box query, this one starts to fill out from the beginning.
	count = 0;
	dedupe(found);
	// When not all fit, triangles whose own boxes the ray meets go first, so the cut falls on the
	// others.
	if (static_cast<int>(found.size()) > capacity)
		std::stable_partition(found.begin(), found.end(), [&](const _Triangle* t) {
			_AABBbox tbox;
			tbox.SetFromTriangle(*t);
			return collision::ray_aabb_intersection(origin, direction, tbox.Min, tbox.Max, length);
		});
	copyOut(found, out, capacity, count);
	return count > 0;
}

// Returns the distance from the segment's start to the nearest hit, or maxDistance when there is
// none; point and triangle are then left as they were.
float COctree::getCollisionPoint(const pelune::core::line3df& segment, vector3df& point, _Triangle& triangle,
                                 float maxDistance)
{
	const vector3df& E = segment.start;
	const vector3df& F = segment.end;
	vector3df D = F - E;
	collision::Normalize(&D);

	_Triangle found[RAY_CAPACITY];
	int count = 0;
	GetTriangles(E, D, maxDistance, found, RAY_CAPACITY, count, nullptr);

	// Distances are compared squared, which leaves a single square root for the end.
	float best = maxDistance * maxDistance;
	bool hitSomething = false;
	const float lsq = (E - F).getLengthSQ();
	for (int i = 0; i < count; ++i)
	{
		vector3df hit;
		if (!collision::triangle_line_intersection(found[i].A, found[i].B, found[i].C, E, D, hit))
			continue;
		const float dsq = (hit - E).getLengthSQ();
		// A hit must be nearer to both ends than they are to each other, which on the line means
		// strictly between them. On a segment from 0 to 10, a hit at 4 gives 16 and 36 against 100
		// and passes; one at -3 gives 9 and 169 and is refused.
		if (lsq > dsq && lsq > (hit - F).getLengthSQ() && best > dsq)
		{
			triangle = found[i];
			point = hit;
			best = dsq;
			hitSomething = true;
		}
	}
	return hitSomething ? std::sqrt(best) : maxDistance;
}
