// Stencil shadow volumes of a cube and of several buffers under several lights, the slots
// they reuse, and the image they are written to.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/ByteReader.h"
#include "core/io/CMemoryWriteFile.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace shadowvolume {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;

// Fixture for the shadow volume tests. Shadow nodes hang below Parent, which keeps the reference
// to them, so a test may use the returned pointers until TearDown or until it removes the node.
class ShadowVolumeNode : public test::NullDriverFixture<test::ClassicNodesTestDriver>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<test::ClassicNodesTestDriver>::SetUp();
		Log.reset(new test::LogCapture());
		Parent = new CEmptySceneNode();
	}
	// Undoes SetUp in reverse: the parent goes first, taking its shadow nodes with it while the
	// driver and the log still exist.
	void TearDown() override
	{
		Parent->drop();
		Log.reset();
		test::NullDriverFixture<test::ClassicNodesTestDriver>::TearDown();
	}
	// Returns a borrowed pointer. Parent's reference replaces the one from new, so callers must
	// not drop the node; remove() ends its use.
	CShadowVolumeSceneNode* shadowOf(const boost::intrusive_ptr<const IMesh>& mesh, E_SHADOW_VOLUME_TYPE type)
	{
		CShadowVolumeSceneNode* node = new CShadowVolumeSceneNode(Driver, mesh, -1, type, 1000.0f);
		Parent->addChild(node);
		node->drop();
		return node;
	}
	// The argument is half the edge length, so the corners lie at plus and minus that value on
	// each axis.
	boost::intrusive_ptr<const IMesh> cube(f32 half = 1.0f)
	{
		return test::makeMesh({test::makeSharedCube(Driver, half)});
	}
	//! A light that sees the +x, +y and -z faces of the cube.
	void cornerLight() { Driver->addLight(video::ELT_POINT, v3(10, 10, -10), 100.0f); }

	std::unique_ptr<test::LogCapture> Log;
	ISceneNode* Parent = nullptr;
};

TEST_F(ShadowVolumeNode, DepthPassCubeExtrudesEveryEdgeOfItsSixLitTriangles)
{
	cornerLight();
	CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_DEPTH_PASS);
	shadow->updateShadowVolumes();
	ASSERT_EQ(1u, shadow->getUsedVolumeCount());
	const CShadowVolumeSceneNode::SShadowVolume& v = shadow->getVolume(0);
	// Each of the 8 corners takes two slots: corner i itself at 2 * i and its extruded copy at 2 *
	// i + 1.
	EXPECT_EQ(16u, v.Capacity);
	// The light sees three faces, so 6 triangles. Each of their 3 edges becomes a quad of 6
	// indices: 6 * 3 * 6 = 108. Edges shared by two lit triangles are not left out in this mode.
	EXPECT_EQ(108u, v.IndexCount);
	EXPECT_EQ(108u, v.Primitives.IndexCount);
	EXPECT_EQ(video::EIT_16BIT, v.Primitives.IndexType);
	// Extruded copies lie far beyond the cube, away from the light.
	EXPECT_GT(v.Vertices[2 * 3 + 1].getLength(), 100.0f);
}

TEST_F(ShadowVolumeNode, DepthFailAddsSixCapIndicesPerLitTriangle)
{
	cornerLight();
	CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_DEPTH_FAIL);
	shadow->updateShadowVolumes();
	ASSERT_EQ(1u, shadow->getUsedVolumeCount());
	// The 108 side indices of the depth-pass case plus two cap triangles, or 6 indices, for each
	// of the 6 lit triangles: 108 + 36 = 144.
	EXPECT_EQ(144u, shadow->getVolume(0).IndexCount);
	EXPECT_TRUE(shadow->isDepthFail());
}

TEST_F(ShadowVolumeNode, SilhouetteOfTheCubeIsItsSixOutlineEdges)
{
	cornerLight();
	CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_SILHOUETTE_DEPTH_PASS);
	shadow->updateShadowVolumes();
	ASSERT_EQ(1u, shadow->getUsedVolumeCount());
	// The 6 lit triangles have 18 edge uses. Three face diagonals and three cube edges are used
	// twice and drop out, which takes 12 away and leaves 6 outline edges of 6 indices each.
	EXPECT_EQ(36u, shadow->getVolume(0).IndexCount);
	ASSERT_TRUE(shadow->getVolume(0).Silhouette);
	EXPECT_EQ(6u, shadow->getVolume(0).Silhouette->Edges.size());
}

TEST_F(ShadowVolumeNode, ThreeBuffersFillThreeSlotsThatStayWhenTheLightGoes)
{
	cornerLight();
	const f32 halves[3] = {1.0f, 2.0f, 3.0f};
	CShadowVolumeSceneNode* shadow =
		shadowOf(test::makeMesh({test::makeSharedCube(Driver, 1), test::makeSharedCube(Driver, 2),
					 test::makeSharedCube(Driver, 3)}),
			ESVT_DEPTH_PASS);
	shadow->updateShadowVolumes();
	ASSERT_EQ(3u, shadow->getUsedVolumeCount());
	// Slot k belongs to buffer k. The first corner's X is minus the half size, which tells the
	// three cubes apart, and it can be compared exactly because the near copy is not moved here.
	for (u32 k = 0; k < 3; ++k)
		EXPECT_EQ(-halves[k], shadow->getVolume(k).Vertices[0].X) << k;
	// Without a light no slot is in use, yet the slots themselves remain. The used count, not the
	// slot count, therefore says which volumes are valid.
	Driver->deleteAllDynamicLights();
	shadow->updateShadowVolumes();
	EXPECT_EQ(0u, shadow->getUsedVolumeCount());
	EXPECT_EQ(3u, shadow->getVolumeSlotCount());
}

// Runs one light at a time against a fresh shadow node and counts the volumes it makes.
TEST_F(ShadowVolumeNode, OnlyLightsThatReachTheParentCastAVolume)
{
	struct SCase
	{
		const char* Name;
		u16 Type;
		v3 At;
		f32 Radius;
		bool Casts;
		u32 Volumes;
	};
	// A point light reaches twice its radius: with radius 10 the limit is 20, so 19.5 casts and
	// 20.5 does not. A point light exactly at the parent's origin casts nothing. The directional
	// case has radius 0 and casting switched off and still makes a volume.
	const SCase cases[] = {
		{"point within twice its radius", video::ELT_POINT, v3(19.5f, 0, 0), 10.0f, true, 1},
		{"point beyond twice its radius", video::ELT_POINT, v3(20.5f, 0, 0), 10.0f, true, 0},
		{"spot within reach", video::ELT_SPOT, v3(0, 5, 0), 10.0f, true, 1},
		{"point that casts no shadows", video::ELT_POINT, v3(5, 0, 0), 10.0f, false, 0},
		{"point at the parent's origin", video::ELT_POINT, v3(0, 0, 0), 10.0f, true, 0},
		{"ambient", video::ELT_AMBIENT, v3(5, 0, 0), 10.0f, true, 0},
		{"directional whatever its setting", video::ELT_DIRECTIONAL, v3(0, 0, 0), 0.0f, false, 1},
	};
	for (const SCase& c : cases)
	{
		// Lights of earlier cases would add their own volumes to the count.
		Driver->deleteAllDynamicLights();
		boost::intrusive_ptr<video::CLight> light = Driver->addLight(c.Type, c.At, c.Radius, c.Casts);
		// Position and radius give a directional light no direction, so the third group of four
		// matrix elements is set by hand to (0.3, 1, -0.2).
		if (c.Type == video::ELT_DIRECTIONAL)
		{
			core::CMatrix4<f32> m;
			m[8] = 0.3f;
			m[9] = 1.0f;
			m[10] = -0.2f;
			light->setAbsoluteTransformation(m);
		}
		CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_DEPTH_PASS);
		shadow->updateShadowVolumes();
		EXPECT_EQ(c.Volumes, shadow->getUsedVolumeCount()) << c.Name;
		// Parent lets go of the node here, so the pointer must not be used after this line.
		shadow->remove();
	}
}

TEST_F(ShadowVolumeNode, ImageOfTheCubeIs427BytesWithItsFourteenSlots)
{
	cornerLight();
	CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_DEPTH_PASS);
	io::CMemoryWriteFile none;
	// With false as the second argument, save returns 0 and writes nothing, even though a light
	// and a mesh are present.
	EXPECT_EQ(0, shadow->save(&none, false, core::CMatrix4<f32>(), ESIBO_LITTLE_ENDIAN));
	EXPECT_EQ(0u, none.getBufferSize());

	io::CMemoryWriteFile file;
	// No updateShadowVolumes() comes before this, so save has to work out the volume itself. The
	// size adds up as 31 bytes of head, a 4-byte count, 14 * 12 bytes of vertices, a 4-byte count,
	// 108 * 2 bytes of indices and two 16-bit values: 427.
	EXPECT_EQ(427, shadow->save(&file, true, core::CMatrix4<f32>(), ESIBO_LITTLE_ENDIAN));
	ASSERT_EQ(427u, file.getBufferSize());
	const u8* b = file.getBuffer();
	// The last two bytes depend on the byte order: 0x34 comes before 0x12 here, and the big-endian
	// image below has 0x12 first.
	const u8 head[6] = {0x53, 0x54, 0x53, 0x56, 0x34, 0x12};
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(head[i], b[i]) << i;
	EXPECT_EQ(0, b[6]);
	// Only 14 of the node's 16 slots are written: the lit faces touch 7 of the 8 corners, and each
	// has two slots.
	EXPECT_EQ(14u, core::readLE32(b + 31));
	EXPECT_EQ(108u, core::readLE32(b + 35 + 168));
	EXPECT_EQ(0, core::readLE16(b + 423));
	EXPECT_EQ(14, core::readLE16(b + 425));
	// Indices in the image must address the 14 written slots, not the 16 the node works with.
	for (u32 i = 0; i < 108; ++i)
		EXPECT_LT(core::readLE16(b + 39 + 168 + 2 * i), 14) << i;

	io::CMemoryWriteFile big;
	EXPECT_EQ(427, shadow->save(&big, true, core::CMatrix4<f32>(), ESIBO_BIG_ENDIAN));
	EXPECT_EQ(0x12, big.getBuffer()[4]);
	// In big-endian order the count's low byte is the last of its four, at offset 31 + 3. The
	// total size is the same in both orders.
	EXPECT_EQ(14, big.getBuffer()[34]);
}

TEST_F(ShadowVolumeNode, ARegrownSlotPointsItsDriverBuffersAtTheNewArrays)
{
	cornerLight();
	// Four corners need fewer slots than the cube's eight, so the first update leaves slot 0 too
	// small for the second mesh.
	const std::vector<v3> tetra = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, -1)};
	CShadowVolumeSceneNode* shadow =
		shadowOf(test::makeMesh({test::makeTriangleBuffer(Driver, tetra, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3})}),
			ESVT_DEPTH_PASS);
	shadow->updateShadowVolumes();
	ASSERT_EQ(1u, shadow->getUsedVolumeCount());
	shadow->setShadowMesh(cube());
	shadow->updateShadowVolumes();
	const CShadowVolumeSceneNode::SShadowVolume& v = shadow->getVolume(0);
	ASSERT_EQ(16u, v.Capacity);
	ASSERT_TRUE(v.VertexBuffer && v.IndexBuffer);
	// The driver buffers refer to the slot's arrays instead of holding copies. Growing the arrays
	// can move them, and a buffer still pointing at the old memory would read freed storage.
	EXPECT_EQ(static_cast<const void*>(v.Vertices.data()), v.VertexBuffer->getData());
	EXPECT_EQ(static_cast<const void*>(v.Indices.data()), v.IndexBuffer->getData());
	EXPECT_EQ(v.IndexBuffer, v.Primitives.IndexBuffer);
	// A vertex is three 4-byte floats, hence 12 bytes per slot.
	EXPECT_EQ(v.Capacity * 12, v.VertexBuffer->getSize());
}

TEST_F(ShadowVolumeNode, TheIndexBufferHoldsTwentyFourIndicesPerTriangle)
{
	cornerLight();
	CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_DEPTH_FAIL);
	shadow->updateShadowVolumes();
	const CShadowVolumeSceneNode::SShadowVolume& v = shadow->getVolume(0);
	// Room for all 12 triangles being lit: 18 side indices and 6 cap indices each, 288 in total.
	// The buffer size below is twice that because indices are 16-bit.
	EXPECT_EQ(24u * 12u, v.Indices.size());
	EXPECT_EQ(2u * 24u * 12u, v.IndexBuffer->getSize());
}

TEST_F(ShadowVolumeNode, ABufferPastSixteenBitSlotsIsRefused)
{
	cornerLight();
	// Only three vertices are used by the triangle. The limit counts the vertices of the buffer,
	// not those its indices refer to.
	std::vector<v3> many(CShadowVolumeSceneNode::MaxVertexCount + 1, v3(0, 0, 0));
	many[1] = v3(1, 0, 0);
	many[2] = v3(0, 1, 0);
	CShadowVolumeSceneNode* shadow =
		shadowOf(test::makeMesh({test::makeTriangleBuffer(Driver, many, {0, 1, 2})}), ESVT_DEPTH_PASS);
	shadow->updateShadowVolumes();
	EXPECT_EQ(0u, shadow->getUsedVolumeCount());
	EXPECT_TRUE(Log->contains("more than 16-bit slots hold", ELL_WARNING));
	// Exactly MaxVertexCount vertices are still accepted, so the limit is inclusive.
	many.pop_back();
	shadow->setShadowMesh(test::makeMesh({test::makeTriangleBuffer(Driver, many, {0, 1, 2})}));
	shadow->updateShadowVolumes();
	EXPECT_EQ(1u, shadow->getUsedVolumeCount());
}

TEST_F(ShadowVolumeNode, StaticCapsAreBiasedOnceWhateverTheNumberOfUpdates)
{
	cornerLight();
	CShadowVolumeSceneNode* shadow = shadowOf(cube(), ESVT_STATIC_DEPTH_FAIL);
	shadow->updateShadowVolumes();
	// A copy, because the later updates write to the same slot.
	const std::vector<v3, core::SAllocator<v3> > first = shadow->getVolume(0).Vertices;
	for (u32 i = 0; i < 3; ++i)
		shadow->updateShadowVolumes();
	const std::vector<v3, core::SAllocator<v3> >& later = shadow->getVolume(0).Vertices;
	// Even slots hold the near corners that the caps use. If the bias were added to already biased
	// positions, they would drift further with each update.
	for (u32 i = 0; i < 8; ++i)
		EXPECT_EQ(first[2 * i], later[2 * i]) << i;
	// Corner 3 (+x, +y, -z) is lit and moved by the bias, away from the light.
	EXPECT_GT(first[6].getDistanceFromSQ(v3(10, 10, -10)), v3(1, 1, -1).getDistanceFromSQ(v3(10, 10, -10)));
}

} // namespace shadowvolume
} // namespace
