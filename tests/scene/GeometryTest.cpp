// Generated meshes (counts, winding, index width, zeroed attributes) and triangle selectors.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "scene/CEmptySceneNode.h"
#include "scene/CMeshBuffer.h"
#include "scene/CTriangleSelector.h"
#include "scene/GeometryCreators.h"
#include "tests/support/DriverFixture.h"

namespace
{
namespace geometry {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;
typedef core::triangle3d<f32> tri;

const u32 AllFour = video::EVAM_POSITION | video::EVAM_TEXCOORD0 | video::EVAM_NORMAL | video::EVAM_COLOR0;

class Geometry : public test::NullDriverFixture<>
{
protected:
	//! A triangle-list buffer of float positions and the given 16-bit indices (none: unindexed).
	boost::intrusive_ptr<CMesh> mesh(const std::vector<v3>& positions, const std::vector<u16>& indices)
	{
		// Both index widths end in the overload that takes raw memory. An empty list gives a count
		// of zero there, and so an unindexed mesh.
		return mesh(positions, indices.data(), static_cast<u32>(indices.size()), video::EIT_16BIT);
	}
	boost::intrusive_ptr<CMesh> mesh32(const std::vector<v3>& positions, const std::vector<u32>& indices)
	{
		return mesh(positions, indices.data(), static_cast<u32>(indices.size()), video::EIT_32BIT);
	}
	boost::intrusive_ptr<CMesh> mesh(const std::vector<v3>& positions, const void* indexData, u32 indexCount,
		video::E_INDEX_TYPE indexType)
	{
		boost::intrusive_ptr<CMeshBuffer> mb(new CMeshBuffer());
		mb->VertexStreams = video::CVertexStreams::allocate(video::EVAM_POSITION);
		boost::intrusive_ptr<video::IBuffer> vb = Driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
		// The streams are laid out on a still empty buffer because the stride is needed to size
		// the data.
		const u16 stride = mb->VertexStreams->setupStreams(vb, video::EVAM_POSITION);
		u8* data = new u8[positions.size() * stride];
		// Copying the positions in one block relies on the stride being the size of one vector,
		// which holds only while position is the sole attribute.
		std::memcpy(data, positions.data(), positions.size() * stride);
		// Nothing here frees the array; it is handed to the buffer along with the true flag, as
		// the index array is below.
		vb->reset(static_cast<u32>(positions.size() * stride), data, true);
		mb->VertexStreams->setVertexCount(static_cast<u32>(positions.size()));
		boost::intrusive_ptr<video::IBuffer> ib;
		const u32 indexBytes = indexCount * (indexType == video::EIT_32BIT ? 4 : 2);
		if (indexCount)
		{
			u8* ix = new u8[indexBytes];
			std::memcpy(ix, indexData, indexBytes);
			ib = Driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, indexBytes, ix, true);
		}
		// Without indices the vertices are drawn in order, so their number becomes the primitive
		// stream's count and the index buffer stays null.
		const u32 count = indexCount ? indexCount : static_cast<u32>(positions.size());
		mb->PrimitiveStream = video::CPrimitiveStream(ib, 0, count, 0, static_cast<u32>(positions.size()), indexType,
			video::EPT_TRIANGLES);
		boost::intrusive_ptr<CMesh> m(new CMesh());
		m->addMeshBuffer(mb, nullptr, nullptr);
		return m;
	}
};

v3 normalOf(const CMesh& m, u32 vertex)
{
	const CMeshBuffer& mb = *m.getMeshBuffer(0);
	const video::SVertexStream* n = mb.VertexStreams->getStream(video::EVA_NORMAL);
	v3 r;
	// Steps by the stream's own offset and stride, so it works for interleaved data. The mesh must
	// have a normal stream of three floats.
	std::memcpy(&r, static_cast<const u8*>(n->Buffer->getData()) + n->Offset + vertex * n->Stride, sizeof(r));
	return r;
}

u32 vertexCount(const CMesh& m, u32 buffer = 0)
{
	return m.getMeshBuffer(buffer)->VertexStreams->getVertexCount();
}

u32 indexCount(const CMesh& m, u32 buffer = 0)
{
	return m.getMeshBuffer(buffer)->PrimitiveStream.IndexCount;
}

//! Every triangle of non-zero area turns its (b - a) × (c - a) the way its vertex normals point.
void expectOutward(const CMesh& m, const char* what)
{
	for (u32 b = 0; b < m.getMeshBufferCount(); ++b)
	{
		const CMeshBuffer& mb = *m.getMeshBuffer(b);
		CTriangleSelector selector(m, nullptr, false);
		(void)selector;
		const video::SVertexStream* p = mb.VertexStreams->getStream(video::EVA_POSITION);
		const video::SVertexStream* n = mb.VertexStreams->getStream(video::EVA_NORMAL);
		const u8* base = static_cast<const u8*>(p->Buffer->getData());
		const u8* ix = static_cast<const u8*>(mb.PrimitiveStream.IndexBuffer->getData());
		// Normals are read through the base and stride of the position buffer as well, so a mesh
		// passed here needs both attributes interleaved in one buffer.
		auto at = [&](u32 offset, u32 v) {
			v3 r;
			std::memcpy(&r, base + offset + v * p->Stride, sizeof(r));
			return r;
		};
		int bad = 0;
		for (u32 i = 0; i + 2 < mb.PrimitiveStream.IndexCount; i += 3)
		{
			u32 v[3];
			for (u32 k = 0; k < 3; ++k)
			{
				if (mb.PrimitiveStream.IndexType == video::EIT_32BIT)
					std::memcpy(&v[k], ix + 4 * (i + k), 4);
				else
				{
					u16 s;
					std::memcpy(&s, ix + 2 * (i + k), 2);
					v[k] = s;
				}
			}
			const v3 a = at(p->Offset, v[0]), bb = at(p->Offset, v[1]), c = at(p->Offset, v[2]);
			const v3 cross = (bb - a).crossProduct(c - a);
			// A triangle collapsed to a line or point has no direction to compare. The limit is on
			// the squared length, so cross products shorter than 1e-5 are skipped.
			if (cross.getLengthSQ() < 1e-10f)
				continue;
			// Only the sign of the dot product matters, so the sum of the three normals is not
			// normalised. A product of zero counts as bad.
			const v3 normal = at(n->Offset, v[0]) + at(n->Offset, v[1]) + at(n->Offset, v[2]);
			if (cross.dotProduct(normal) <= 0.0f)
				++bad;
		}
		EXPECT_EQ(0, bad) << what << " buffer " << b;
	}
}

TEST_F(Geometry, SphereCountsFollowTheClamps)
{
	struct
	{
		// The counts follow (X + 1) · Y + 2 vertices and 6 · X · Y indices after clamping. 1 × 1
		// is raised to 2 × 2, giving 3 · 2 + 2 = 8 and 24. 400 × 100 is cut to 326 × 100 and 200 ×
		// 200 to 200 × 163, which keeps the vertices at 32702 and 32765.
		u32 X, Y, vertices, indices;
	} cases[] = {{1, 1, 8, 24}, {16, 16, 274, 1536}, {400, 100, 327 * 100 + 2, 6 * 326 * 100},
		{200, 200, 201 * 163 + 2, 6 * 200 * 163}};
	for (const auto& c : cases)
	{
		boost::intrusive_ptr<CMesh> m = createSphereMesh(AllFour, Driver, 1.0f, c.X, c.Y);
		EXPECT_EQ(c.vertices, vertexCount(*m)) << c.X << "x" << c.Y;
		EXPECT_EQ(c.indices, indexCount(*m)) << c.X << "x" << c.Y;
	}
}

TEST_F(Geometry, EveryCreatorFacesOutward)
{
	expectOutward(*createPlaneMesh(AllFour, Driver, 2.0f, video::SColor(255, 1, 2, 3)), "plane");
	expectOutward(*createCubeMesh(AllFour, Driver, 2.0f), "cube");
	expectOutward(*createSphereMesh(AllFour, Driver, 3.0f, 12, 8), "sphere");
	expectOutward(*createConeMesh(AllFour, Driver, 1.0f, 2.0f, 8, video::SColor(), video::SColor(), 0.0f), "cone");
	expectOutward(*createCylinderMesh(AllFour, Driver, 1.0f, 2.0f, 8, video::SColor(), true, 0.0f), "cylinder");
	boost::intrusive_ptr<CMesh> arrow =
		createArrowMesh(AllFour, Driver, 6, 6, 1.0f, 0.6f, 0.1f, 0.3f, video::SColor(), video::SColor());
	expectOutward(*arrow, "arrow");
	// The top of the box equals the first length passed, 1.0; the 0.6 after it is not added on
	// top.
	EXPECT_FLOAT_EQ(1.0f, arrow->getBoundingBox().MaxEdge.Y);
	boost::intrusive_ptr<CMesh> hills = createHillPlaneMesh(AllFour, Driver, core::dimension2d<f32>(1, 1),
		core::dimension2d<u32>(2, 2), nullptr, nullptr, 0.0f, core::dimension2d<f32>(0, 0), core::dimension2d<f32>(1, 1));
	// Two tiles each way need 3 · 3 vertices and 4 · 6 indices. The grid is centred on the origin,
	// hence the box from -1 to 1 below.
	EXPECT_EQ(9u, vertexCount(*hills));
	EXPECT_EQ(24u, indexCount(*hills));
	expectOutward(*hills, "hill plane");
	// Flat ground faces the sky, not the ground below it.
	for (u32 v = 0; v < 9; ++v)
		EXPECT_EQ(v3(0, 1, 0), normalOf(*hills, v)) << v;
	EXPECT_EQ(core::aabbox3d<f32>(-1, 0, -1, 1, 0, 1), hills->getBoundingBox());
}

TEST_F(Geometry, ZeroSizesLargeGridsAndUnwrittenAttributes)
{
	// No tiles one way and a hill height: one line of finite vertices, no triangles.
	boost::intrusive_ptr<CMesh> line = createHillPlaneMesh(AllFour, Driver, core::dimension2d<f32>(1, 1),
		core::dimension2d<u32>(0, 3), nullptr, nullptr, 2.0f, core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1));
	// (0 + 1) · (3 + 1) = 4 vertices, and 0 · 3 tiles leave no indices. The height is checked
	// because dividing by a tile count of zero would show up as a value that is not finite.
	EXPECT_EQ(4u, vertexCount(*line));
	EXPECT_EQ(0u, indexCount(*line));
	EXPECT_TRUE(std::isfinite(line->getBoundingBox().MaxEdge.Y));
	boost::intrusive_ptr<CMesh> big = createHillPlaneMesh(video::EVAM_POSITION, Driver, core::dimension2d<f32>(1, 1),
		core::dimension2d<u32>(300, 300), nullptr, nullptr, 0.0f, core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1));
	EXPECT_EQ(301u * 301u, vertexCount(*big));
	// 301 · 301 = 90601 vertices are more than a 16-bit index can address, so the creator has to
	// switch to 32 bits.
	EXPECT_EQ(video::EIT_32BIT, big->getMeshBuffer(0)->PrimitiveStream.IndexType);
	// Repeated with normals, which the winding check needs; this also takes that check through its
	// 32-bit index branch.
	expectOutward(*createHillPlaneMesh(AllFour, Driver, core::dimension2d<f32>(1, 1), core::dimension2d<u32>(300, 300),
					  nullptr, nullptr, 0.0f, core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1)),
		"large hill plane");
	// A tangent in the mask gets zeros.
	boost::intrusive_ptr<CMesh> cube = createCubeMesh(AllFour | (1u << video::EVA_TANGENT0), Driver, 1.0f);
	const CMeshBuffer& mb = *cube->getMeshBuffer(0);
	const video::SVertexStream* t = mb.VertexStreams->getStream(video::EVA_TANGENT0);
	const u8* data = static_cast<const u8*>(t->Buffer->getData());
	// A cube has 4 vertices for each of its 6 faces, and 12 bytes are the three floats of a
	// tangent.
	for (u32 v = 0; v < 24; ++v)
		for (u32 k = 0; k < 12; ++k)
			ASSERT_EQ(0, data[t->Offset + v * t->Stride + k]);
	// No segments is taken as one: the round solids stay finite.
	for (boost::intrusive_ptr<CMesh> round :
		{createConeMesh(AllFour, Driver, 1.0f, 2.0f, 0, video::SColor(), video::SColor(), 0.0f),
			createCylinderMesh(AllFour, Driver, 1.0f, 2.0f, 0, video::SColor(), true, 0.0f)})
	{
		ASSERT_TRUE(round);
		EXPECT_LT(0u, indexCount(*round));
		EXPECT_TRUE(std::isfinite(round->getBoundingBox().MaxEdge.X));
		EXPECT_TRUE(std::isfinite(normalOf(*round, 0).X));
	}
	// Null for the first two arguments must give a null mesh.
	EXPECT_EQ(nullptr, createTerrainMesh(nullptr, nullptr, core::dimension2d<f32>(), 0, Driver,
						   core::dimension2d<s32>(), false));
}

TEST_F(Geometry, SelectorReversesIndexedAndUnindexedTriples)
{
	const std::vector<v3> quad = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(1, 1, 0)};
	CTriangleSelector indexed(*mesh(quad, {0, 1, 2, 2, 1, 3}), nullptr, false);
	ASSERT_EQ(2, indexed.getTriangleCount());
	// A triple (a, b, c) is stored as (c, b, a). With the reversed order (C - A) × (B - A) equals
	// the original (b - a) × (c - a), so a triangle that faces outward in the mesh still does so
	// under the selector's convention.
	EXPECT_EQ(tri(quad[2], quad[1], quad[0]), indexed.getStoredTriangles()[0]);
	EXPECT_EQ(tri(quad[3], quad[1], quad[2]), indexed.getStoredTriangles()[1]);
	// Indices past the vertices drop their triangle instead of reading past the buffer.
	CTriangleSelector bad(*mesh(quad, {0, 1, 9, 2, 1, 3, 1, 2}), nullptr, false);
	EXPECT_EQ(1, bad.getTriangleCount());
	// 32-bit indices are read as such, with the same bound.
	CTriangleSelector wide(*mesh32(quad, {0, 1, 2, 2, 1, 3, 0, 1, 0x10002}), nullptr, false);
	ASSERT_EQ(2, wide.getTriangleCount());
	EXPECT_EQ(tri(quad[3], quad[1], quad[2]), wide.getStoredTriangles()[1]);
	const std::vector<v3> six = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(5, 0, 0), v3(6, 0, 0), v3(5, 1, 0), v3(9, 9, 9)};
	CTriangleSelector plain(*mesh(six, {}), nullptr, false);
	// Seven vertices give two triples; the one at (9, 9, 9) is left over.
	ASSERT_EQ(2, plain.getTriangleCount());
	EXPECT_EQ(tri(six[5], six[4], six[3]), plain.getStoredTriangles()[1]);
	tri out[3];
	// Starts at an impossible count, so a query that failed to write its result would be noticed.
	s32 n = -1;
	plain.getTriangles(out, 1, n, nullptr);
	EXPECT_EQ(1, n);
	plain.getTriangles(out, 0, n, nullptr);
	EXPECT_EQ(0, n);
}

TEST_F(Geometry, SelectorBoxAndSegmentQueries)
{
	const std::vector<v3> t = {v3(-1, -1, 0), v3(1, -1, 0), v3(0, 1, 0)};
	CTriangleSelector selector(*mesh(t, {0, 1, 2}), nullptr, false);
	tri out[2];
	s32 n = -1;
	// The triangle's largest x equals the box's minimum: it passes; just past it, not.
	selector.getTriangles(out, 2, n, core::aabbox3d<f32>(1, -5, -5, 5, 5, 5), nullptr);
	EXPECT_EQ(1, n);
	selector.getTriangles(out, 2, n, core::aabbox3d<f32>(1.001f, -5, -5, 5, 5, 5), nullptr);
	EXPECT_EQ(0, n);
	// Crosses the plane z = 0 at the origin, which is inside the triangle, with one end on each
	// side.
	selector.getTriangles(out, 2, n, core::line3d<f32>(0, 0, -1, 0, 0, 1), nullptr);
	EXPECT_EQ(1, n);
	// Ending exactly on the plane misses; lying in the plane misses.
	selector.getTriangles(out, 2, n, core::line3d<f32>(0, 0, -1, 0, 0, 0), nullptr);
	EXPECT_EQ(0, n);
	selector.getTriangles(out, 2, n, core::line3d<f32>(-2, 0, 0, 2, 0, 0), nullptr);
	EXPECT_EQ(0, n);
}

TEST_F(Geometry, UnbakedSelectorFollowsItsNodeAndBakedOneDoesNot)
{
	const std::vector<v3> t = {v3(-1, -1, 0), v3(1, -1, 0), v3(0, 1, 0)};
	boost::intrusive_ptr<CMesh> m = mesh(t, {0, 1, 2});
	CEmptySceneNode* node = new CEmptySceneNode();
	// Built while the node is still at the origin, so the baked triangles keep x from -1 to 1 when
	// the node moves.
	CTriangleSelector baked(*m, node, true);
	node->setPosition(v3(10, 0, 0));
	node->updateAbsolutePosition(false);
	CTriangleSelector live(*m, node, false);
	tri out[1];
	s32 n = -1;
	live.getTriangles(out, 1, n, core::aabbox3d<f32>(9, -1, -1, 11, 1, 1), nullptr);
	ASSERT_EQ(1, n);
	// The stored triple is reversed and then moved by the node's 10 units: (0, 1, 0) comes first,
	// as (10, 1, 0).
	EXPECT_EQ(tri(v3(10, 1, 0), v3(11, -1, 0), v3(9, -1, 0)), out[0]);
	live.getTriangles(out, 1, n, core::line3d<f32>(10, 0, -1, 10, 0, 1), nullptr);
	EXPECT_EQ(1, n);
	baked.getTriangles(out, 1, n, core::aabbox3d<f32>(9, -1, -1, 11, 1, 1), nullptr);
	EXPECT_EQ(0, n);
	// A flattened node has no inverse: the query runs in world space.
	node->setScale(v3(1, 1, 0));
	node->updateAbsolutePosition(false);
	live.getTriangles(out, 1, n, core::aabbox3d<f32>(9, -1, -1, 11, 1, 1), nullptr);
	EXPECT_EQ(1, n);
	node->drop();
}

TEST_F(Geometry, RotatedSelectorFindsWhatLiesInAWorldBox)
{
	const std::vector<v3> t = {v3(2, 0.3f, 0), v3(2.2f, 0.3f, 0), v3(2.1f, 0.5f, 0)};
	boost::intrusive_ptr<CMesh> m = mesh(t, {0, 1, 2});
	CEmptySceneNode* node = new CEmptySceneNode();
	// 0.7853982 radians are 45 degrees about Z.
	node->setRotation(core::quaternion(0.0f, 0.0f, 0.7853982f));
	node->updateAbsolutePosition(false);
	CTriangleSelector selector(*m, node, false);
	tri world[1];
	s32 n = -1;
	// A box large enough to hold everything fetches the turned triangle, so the boxes below are
	// built from the selector's own world positions and need no rotation worked out by hand.
	selector.getTriangles(world, 1, n, core::aabbox3d<f32>(-9, -9, -9, 9, 9, 9), nullptr);
	ASSERT_EQ(1, n);
	// A box around the turned triangle, reaching further below and to the right: its two
	// corners alone, turned back, span no box that holds the triangle.
	core::aabbox3d<f32> around(world[0].pointA);
	around.addInternalPoint(world[0].pointB);
	around.addInternalPoint(world[0].pointC);
	// This box is square in X and Y, about 0.76 each way, so its minimum and maximum corners
	// turned back by 45 degrees fall on a line parallel to an axis and enclose no area there.
	// Finding the triangle takes the bounds of all the turned corners.
	const core::aabbox3d<f32> query(around.MinEdge - v3(0.05f, 0.5f, 1), around.MaxEdge + v3(0.5f, 0.05f, 1));
	tri out[1];
	selector.getTriangles(out, 1, n, query, nullptr);
	EXPECT_EQ(1, n);
	// Beside it, nothing.
	selector.getTriangles(out, 1, n, core::aabbox3d<f32>(around.MaxEdge + v3(0.1f, 0.1f, 0), around.MaxEdge + v3(4, 4, 1)),
		nullptr);
	// This box starts 0.1 beyond the triangle's largest X and Y, so widening the search in the
	// node's space must not let the triangle through.
	EXPECT_EQ(0, n);
	node->drop();
}

} // namespace geometry
} // namespace
