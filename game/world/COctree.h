#ifndef KV_GAME_WORLD_COCTREE_H
#define KV_GAME_WORLD_COCTREE_H

#include <map>
#include <vector>

#include "core/CMatrix4.h"
#include "core/Types.h"
#include "core/line3d.h"
#include "core/vector3d.h"

//! The collision triangles of one collision group in an octree of axis-aligned cubes; a
//! triangle is listed in every leaf it overlaps. Static triangles are copied in; obstacle
//! triangles are lent by pointer under a key, and lending or taking them back makes the
//! tree stale, so that the next query rebuilds it.
class COctree
{
public:
	struct _Triangle
	{
		pelune::core::vector3df A;
		pelune::core::vector3df B;
		pelune::core::vector3df C;
		pelune::u8 tag;
	};

	struct _AABBbox
	{
		pelune::core::vector3df Min;
		pelune::core::vector3df Max;

		void SetFromTriangle(const _Triangle& triangle);
	};

	struct _OctreeNode
	{
		_OctreeNode();
		~_OctreeNode();

		//! Bit 0 of the index: upper half in x; bit 1: in y; bit 2: in z.
		_OctreeNode* children[8];
		std::vector<_Triangle*> triangles;
		_AABBbox box;
		bool leaf;

	private:
		_OctreeNode(const _OctreeNode&) = delete;
		_OctreeNode& operator=(const _OctreeNode&) = delete;
	};

	//! One model mesh buffer as collision reads it: the three-float positions of its first
	//! vertex stream, `stride` bytes apart, and its 16-bit triangle list, under the absolute
	//! transformation of the mesh node that holds it.
	struct SMeshBuffer
	{
		pelune::core::CMatrix4<pelune::f32> transformation;
		const void* positions = nullptr;
		pelune::u32 stride = 12;
		pelune::u32 vertexCount = 0;
		const pelune::u16* indices = nullptr;
		pelune::u32 indexCount = 0;
	};

	//! A scene subtree as collision sees it: the absolute transformation of its root and, in
	//! walk order, the buffers of its model meshes whose first stream holds three floats.
	struct SMeshTree
	{
		pelune::core::CMatrix4<pelune::f32> transformation;
		std::vector<SMeshBuffer> buffers;
		//! The root node's user-property text, or null.
		const char* userProperties = nullptr;
	};

	COctree();
	virtual ~COctree();

	//! Appends the subtree's triangles, corners in reverse order, to the static triangles.
	void PushTriangles(const SMeshTree& tree, unsigned char tag);
	//! The triangles of a subtree as PushTriangles takes them: for every index triple
	//! (i0, i1, i2) the transformed corners i2, i1, i0, so that (C - A) x (B - A) is the
	//! model triangle's right-handed normal. Triples that index past the vertices are
	//! refused with a log line.
	static void ReadTriangles(const SMeshTree& tree, unsigned char tag, std::vector<_Triangle>& out);
	void Create(const SMeshTree& tree);
	void Create(const _Triangle* triangles, int count);
	void ConstructOctree();

	void PushOutTriangles(unsigned key, const std::vector<_Triangle*>* triangles);
	void EjectOutTriangles(unsigned key);

	//! Adds the triangles of the leaves the box touches to out from index count on, up to
	//! capacity (those reaching the box first when more were found); true when the leaves
	//! held any.
	bool GetTriangles(const _AABBbox& box, _Triangle* out, int capacity, int& count,
	                  std::vector<_OctreeNode*>* leaves);
	//! The triangles of the leaves along the ray into out from index 0 (those whose boxes the
	//! ray crosses first when more were found); true when any.
	bool GetTriangles(const pelune::core::vector3df& origin, const pelune::core::vector3df& direction, float length,
	                  _Triangle* out, int capacity, int& count, std::vector<_OctreeNode*>* leaves);
	//! Distance to the nearest triangle strictly between the segment's ends, or maxDistance;
	//! point and triangle are written only by a hit.
	float getCollisionPoint(const pelune::core::line3df& segment, pelune::core::vector3df& point,
	                        _Triangle& triangle, float maxDistance);

	const _OctreeNode* GetRoot() const { return m_root; }
	int GetNodeCount() const { return m_nodeCount; }
	bool IsStale() const { return m_stale; }
	const std::vector<_Triangle>& GetStaticTriangles() const { return m_triangles; }
	const pelune::core::CMatrix4<pelune::f32>& GetLastTransformation() const { return m_lastTransformation; }

private:
	COctree(const COctree&) = delete;
	COctree& operator=(const COctree&) = delete;

	static void readBuffer(const SMeshBuffer& buffer, unsigned char tag, std::vector<_Triangle>& out);
	void seedRoot();
	void split(_OctreeNode* node, std::vector<_OctreeNode*>& stack);
	void rebuildWhenStale();
	static void dedupe(std::vector<_Triangle*>& found);
	static void copyOut(const std::vector<_Triangle*>& found, _Triangle* out, int capacity, int& count);

	std::vector<_Triangle> m_triangles;
	_OctreeNode* m_root;
	int m_nodeCount;
	pelune::core::CMatrix4<pelune::f32> m_lastTransformation;
	bool m_stale;
	std::map<unsigned, std::vector<_Triangle*>> m_obstacles;
	// Scratch storage of the queries, kept so that a query per object and frame does not
	// allocate.
	std::vector<_Triangle*> m_found;
	std::vector<_OctreeNode*> m_stack;
};

#endif
