/*
 * Checks which vertices, indices and primitive types the immediate-mode draw calls submit, without
 * a GPU. The recording driver keeps the submitted draws in Draws in call order, and the tests
 * compare those records with values worked out by hand. Entries are read by position, so the
 * number of draws is asserted first. The last test builds its own driver instead of using the one
 * from the fixture, and drops it itself.
 */
#include <gtest/gtest.h>

#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/position2d.h"
#include "core/triangle3d.h"
#include "tests/support/DriverFixture.h"
#include "tests/video/driver/RecordingDriver.h"

namespace pelune
{
namespace video
{
namespace
{

class ImmediateDraw : public test::NullDriverFixture<test::RecordingDriver>
{
};

TEST_F(ImmediateDraw, BoxDrawsTwelveEdgesInCornerOrder)
{
	// The extents 1, 2 and 3 differ so that two swapped axes would show up in the positions.
	Driver->draw3DBox(core::aabbox3d<f32>(0, 0, 0, 1, 2, 3), SColor(0xFF00FF00));
	ASSERT_EQ(1u, Driver->Draws.size());
	const test::SRecordedDraw& d = Driver->Draws[0];
	EXPECT_EQ(EPT_LINES, d.PrimitiveType);
	// Twelve edges of two indices each make 24, while the corners are shared, so eight vertices
	// are enough.
	EXPECT_EQ(24u, d.IndexCount);
	EXPECT_EQ(8u, d.StreamVertexCount);
	// Corner 4x + 2z + y: bit 2 takes x, bit 1 z and bit 0 y from the maximum.
	ASSERT_EQ(8u, d.Positions.size());
	for (u32 i = 0; i < 8; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ((i & 4) ? 1.f : 0.f, d.Positions[i].X);
		EXPECT_EQ((i & 1) ? 2.f : 0.f, d.Positions[i].Y);
		EXPECT_EQ((i & 2) ? 3.f : 0.f, d.Positions[i].Z);
	}
	// 5 is binary 101, so x and y come from the maximum and z from the minimum.
	EXPECT_EQ(core::vector3d<f32>(1, 2, 0), d.Positions[5]);
	// Read in pairs. The first four edges go round the odd corners (y = 2), the next four round
	// the even ones (y = 0), and the last four join each odd corner to the even one below it, such
	// as 1 to 0. The whole list is compared, so order and direction count too.
	const std::vector<u16> edges = {5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6, 6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4};
	EXPECT_EQ(edges, d.Indices);
}

TEST_F(ImmediateDraw, LinesWithoutALineDrawNothingAndSharedPointsAreNotRepeated)
{
	const core::vector3d<f32> points[2] = {core::vector3d<f32>(0, 0, 0), core::vector3d<f32>(1, 0, 0)};
	const u16 indices[2] = {0, 1};
	const SColor colors[2] = {SColor(0xFFFFFFFF), SColor(0xFFFFFFFF)};
	// The last argument is the number of lines, and the one before it the number of points. With
	// no lines nothing may be submitted, even though two valid points are given.
	Driver->draw3DLines(points, indices, colors, 2, 0);
	EXPECT_TRUE(Driver->Draws.empty());

	const core::position2d<s32> path[3] = {core::position2d<s32>(1, 2), core::position2d<s32>(3, 4),
										  core::position2d<s32>(5, 6)};
	const u16 pathIndices[4] = {0, 1, 1, 2};
	const SColor pathColors[3] = {SColor(1), SColor(2), SColor(3)};
	Driver->draw2DLines(path, pathIndices, pathColors, 3, 2);
	ASSERT_EQ(1u, Driver->Draws.size());
	const test::SRecordedDraw& d = Driver->Draws[0];
	// Point 1 ends the first line and starts the second, yet it is streamed once: three vertices
	// for two lines with four indices.
	EXPECT_EQ(3u, d.StreamVertexCount);
	EXPECT_EQ(3u, d.VertexEnd);
	EXPECT_EQ(4u, d.IndexCount);
	ASSERT_EQ(3u, d.Positions.size());
	// Integer 2D points are widened to 3D positions with z = 0.
	EXPECT_EQ(core::vector3d<f32>(5, 6, 0), d.Positions[2]);
}

TEST_F(ImmediateDraw, SingleLinesAndTrianglesSubmitTheirVertices)
{
	Driver->draw3DLine(core::vector3d<f32>(1, 2, 3), core::vector3d<f32>(1, 2, 3), SColor(0xFF0000FF));
	Driver->draw2DLine(core::position2d<s32>(7, 8), core::position2d<s32>(9, 10), SColor(0xFF0000FF));
	Driver->draw3DTriangle(core::triangle3d<f32>(core::vector3d<f32>(0, 0, 0), core::vector3d<f32>(1, 0, 0),
												 core::vector3d<f32>(0, 1, 0)),
						   SColor(0xFFFFFFFF));
	ASSERT_EQ(3u, Driver->Draws.size());
	// Equal end points still submit two vertices.
	EXPECT_EQ(2u, Driver->Draws[0].StreamVertexCount);
	EXPECT_EQ(2u, Driver->Draws[0].IndexCount);
	// 0xFF as index type means there is no index buffer. IndexCount is still 2, as it then counts
	// the vertices to assemble.
	EXPECT_EQ(0xFF, Driver->Draws[0].IndexType);
	EXPECT_EQ(core::vector3d<f32>(9, 10, 0), Driver->Draws[1].Positions[1]);
	// The triangle is submitted as an outline: three index pairs, the last one closing back to
	// vertex 0.
	EXPECT_EQ((std::vector<u16>{0, 1, 1, 2, 2, 0}), Driver->Draws[2].Indices);
}

TEST_F(ImmediateDraw, FullScreenQuadUsesIdentityTransformsAndRestoresThem)
{
	// Three different matrices, none of them identity, so a transform that is not restored, or
	// restored into the wrong slot, fails the comparisons at the end.
	core::CMatrix4<f32> world, view, projection;
	world.setTranslation(core::vector3d<f32>(1, 2, 3));
	view.setTranslation(core::vector3d<f32>(0, 0, -5));
	projection[0] = 2.f;
	Driver->setTransform(ETS_WORLD, world);
	Driver->setTransform(ETS_VIEW, view);
	Driver->setTransform(ETS_PROJECTION, projection);

	const SColor colors[4] = {SColor(1), SColor(2), SColor(3), SColor(4)};
	Driver->drawFullScreenQuad(colors);
	ASSERT_EQ(1u, Driver->Draws.size());
	const test::SRecordedDraw& d = Driver->Draws[0];
	EXPECT_EQ(EPT_TRIANGLE_STRIP, d.PrimitiveType);
	EXPECT_TRUE(d.World.isIdentity());
	ASSERT_EQ(4u, d.Positions.size());
	// With identity transforms the positions span -1 to 1 directly. Vertices 1 and 2 are opposite
	// corners because they form the diagonal shared by the strip's two triangles, 0-1-2 and 1-2-3.
	EXPECT_EQ(core::vector3d<f32>(-1, 1, 0), d.Positions[1]);
	EXPECT_EQ(core::vector3d<f32>(1, -1, 0), d.Positions[2]);

	EXPECT_EQ(world, Driver->getTransform(ETS_WORLD));
	EXPECT_EQ(view, Driver->getTransform(ETS_VIEW));
	EXPECT_EQ(projection, Driver->getTransform(ETS_PROJECTION));
}

TEST_F(ImmediateDraw, DriverWithoutImmediateBuffersDrawsNothing)
{
	test::RecordingDriver* plain = new test::RecordingDriver(false);
	core::CMatrix4<f32> world;
	world.setTranslation(core::vector3d<f32>(4, 5, 6));
	plain->setTransform(ETS_WORLD, world);
	const core::vector3d<f32> points[2] = {core::vector3d<f32>(0, 0, 0), core::vector3d<f32>(1, 0, 0)};
	const core::position2d<s32> flat[2] = {core::position2d<s32>(1, 2), core::position2d<s32>(3, 4)};
	const u16 indices[2] = {0, 1};
	const SColor colors[4] = {SColor(1), SColor(2), SColor(3), SColor(4)};
	plain->draw3DBox(core::aabbox3d<f32>(0, 0, 0, 1, 1, 1), SColor(0xFFFFFFFF));
	plain->draw3DLine(points[0], points[1], SColor(0xFFFFFFFF));
	plain->draw3DLines(points, indices, colors, 2, 1);
	plain->draw3DTriangle(core::triangle3d<f32>(points[0], points[1], core::vector3d<f32>(0, 1, 0)),
						  SColor(0xFFFFFFFF));
	plain->draw2DLine(flat[0], flat[1], SColor(0xFFFFFFFF));
	plain->draw2DLines(flat, indices, colors, 2, 1);
	plain->drawFullScreenQuad(colors);
	EXPECT_TRUE(plain->Draws.empty()) << plain->Draws.size() << " draws";
	// The quad replaces the transforms while it draws, so giving up for want of buffers must not
	// leave the world matrix changed.
	EXPECT_EQ(world, plain->getTransform(ETS_WORLD));
	plain->drop();
}

} // namespace
} // namespace video
} // namespace pelune
