// The render handler's batching on a recording driver: which calls flush, how strips join,
// what each draw carries, and how a frame leaves the driver.

#include <vector>

#include <gtest/gtest.h>

#include "RenderHandlerTestSupport.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/handler/bitmap_info_ogl.h"
#include "tests/support/LogCapture.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/texture/ITexture.h"

using swfrt::rgba;

namespace
{
namespace renderhandlerbatching {

using namespace pelune;

using RenderHandlerBatching = rhtest::RenderHandlerFixture;

// Three x, y pairs in twips. The x values 0, 100, 0 let a test recognise each vertex in a recorded
// draw.
const float rh_strip3[] = {0, 0, 100, 0, 0, 100};

// Every byte is 200, alpha included, so the bitmap is neither opaque nor fully transparent. Rows
// are reached through scanline, four bytes a pixel.
swfrt::smart_ptr<swfrt::bitmap_info> rgbaBitmap(swfrt::render_handler& handler, int w, int h)
{
	swfrt::image_rgba image(w, h);
	for (int y = 0; y < h; ++y)
		for (int i = 0; i < 4 * w; ++i)
			swfrt::scanline(&image, y)[i] = 200;
	return handler.create_bitmap_info_rgba(&image);
}

// The two lists together cover blends 0 to 16, so a technique added or lost in the effect shows up
// here. A blend without a material must still draw, with the material of blend 0.
TEST_F(RenderHandlerBatching, BlendsWithoutATechniqueDrawWithBlendZerosMaterial)
{
	ASSERT_TRUE(Handler->has_effect());
	const swfrt::BufferedRenderer& b = Handler->get_batcher();
	for (int blend : {0, 1, 3, 4, 13, 15, 16})
		EXPECT_TRUE(b.hasMaterial(blend)) << blend;
	for (int blend : {2, 5, 6, 7, 8, 9, 10, 11, 12, 14})
		EXPECT_FALSE(b.hasMaterial(blend)) << blend;
	// Read in pairs with the next array: blend 13 draws with material 13, while 5 and 14 have none
	// and fall back to 0.
	const int blends[] = {0, 3, 4, 13, 5, 14};
	const int drawn[] = {0, 3, 4, 13, 0, 0};
	for (int i = 0; i < 6; ++i)
	{
		// Every pass expects exactly one draw, so it counts on the recording being empty again
		// once a frame begins.
		beginFrame();
		Handler->set_blend_mode(static_cast<swfrt::blend_mode::id>(blends[i]));
		drawRect(0, 0, 100, 100, rgba(255, 0, 0, 255));
		Handler->end_display();
		ASSERT_EQ(1u, Driver->Draws.size()) << blends[i];
		EXPECT_EQ(b.getMaterialData(drawn[i]).m_material.get(), Driver->Draws[0].Material) << blends[i];
	}
}

// Checks the driver's draw count after each call, which tells a batch still pending from one
// already handed over. A plain strip leaves the count alone; a change of texture, primitive or
// blend sends the pending batch first.
TEST_F(RenderHandlerBatching, DrawsBreakOnlyWhereTextureBlendOrPrimitiveChange)
{
	swfrt::smart_ptr<swfrt::bitmap_info> bitmap = rgbaBitmap(*Handler, 4, 4);
	const unsigned short tri[] = {0, 1, 2};
	struct Step
	{
		// For a blend call the number starts after six characters, so "blend 3" yields 3 through
		// substr(6).
		const char* Call;
		// Draws the driver has seen right after the call, without the batch still waiting in the
		// handler.
		int DrawsAfter;
	};
	const struct
	{
		const char* Name;
		std::vector<Step> Steps;
		// Count after end_display has sent what was pending. In "multiply twice" the first blend
		// change sends one batch, the repeated one sends nothing, and the two later strips share
		// the second draw. In "line" the count is already 2 after the call: the pending strip goes
		// out, then the line itself, and nothing is left for the end.
		int DrawsAtEnd;
	} cases[] = {
		{"two colours", {{"red", 0}, {"green", 0}}, 1},
		{"bitmap after colour", {{"red", 0}, {"bitmap", 1}}, 2},
		{"list after strip", {{"red", 0}, {"list", 1}}, 2},
		{"multiply twice", {{"red", 0}, {"blend 3", 1}, {"red", 1}, {"blend 3", 1}, {"red", 1}}, 2},
		{"blend 5 from 0", {{"red", 0}, {"blend 5", 1}, {"red", 1}}, 2},
		{"line", {{"red", 0}, {"line", 2}}, 2},
	};
	for (const auto& c : cases)
	{
		beginFrame();
		for (const Step& s : c.Steps)
		{
			const std::string call = s.Call;
			if (call == "red" || call == "green")
				drawRect(0, 0, 100, 100, call == "red" ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 255));
			else if (call == "bitmap")
			{
				Handler->fill_style_bitmap(0, bitmap.get_ptr(), swfrt::matrix::identity, swfrt::render_handler::WRAP_CLAMP);
				Handler->draw_mesh_strip(rh_strip3, 3);
			}
			else if (call == "list")
				Handler->draw_triangle_list(rh_strip3, 3, tri, 3);
			else if (call == "line")
			{
				Handler->line_style_color(rgba(0, 0, 255, 255));
				Handler->draw_line_strip(rh_strip3, 3);
			}
			else
				Handler->set_blend_mode(static_cast<swfrt::blend_mode::id>(std::stoi(call.substr(6))));
			EXPECT_EQ(static_cast<std::size_t>(s.DrawsAfter), Driver->Draws.size()) << c.Name << ": " << call;
		}
		Handler->end_display();
		EXPECT_EQ(static_cast<std::size_t>(c.DrawsAtEnd), Driver->Draws.size()) << c.Name;
		// Puts the blend back so that the next case does not start from the one this case left,
		// such as 3 after "multiply twice".
		Handler->set_blend_mode(swfrt::blend_mode::NORMAL);
	}
	// Blend 5 has no technique of its own: it draws with blend 0's material.
	beginFrame();
	drawRect(0, 0, 10, 10, rgba(255, 0, 0, 255));
	Handler->set_blend_mode(static_cast<swfrt::blend_mode::id>(5));
	drawRect(0, 0, 10, 10, rgba(255, 0, 0, 255));
	Handler->end_display();
	ASSERT_EQ(2u, Driver->Draws.size());
	EXPECT_EQ(Driver->Draws[0].Material, Driver->Draws[1].Material);
}

// Strips share one draw by repeating vertices at the seam. The triangles that contain a repeated
// vertex have no area, so nothing is drawn between the two shapes.
TEST_F(RenderHandlerBatching, StripsJoinThroughRepeatedEndVertices)
{
	beginFrame();
	Handler->fill_style_color(0, rgba(1, 2, 3, 255));
	Handler->draw_mesh_strip(rh_strip3, 3);
	// Three points plus a repeat of the last one.
	EXPECT_EQ(4, Handler->get_batcher().getVertexCount());
	Handler->draw_mesh_strip(rh_strip3, 3);
	// The second strip adds five: its first point repeated, its three points, and its last point
	// repeated, so 4 + 5 = 9.
	EXPECT_EQ(9, Handler->get_batcher().getVertexCount());
	Handler->end_display();
	ASSERT_EQ(1u, Driver->Draws.size());
	const rhtest::FlashDraw& d = Driver->Draws[0];
	EXPECT_EQ(video::EPT_TRIANGLE_STRIP, d.PrimitiveType);
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 3, 4, 5, 6, 7, 8}), d.Indices);
	ASSERT_EQ(9u, d.Vertices.size());
	// The first four values are the first strip with its repeated end; the other five are the
	// second strip with both ends repeated.
	const float xs[] = {0, 100, 0, 0, 0, 0, 100, 0, 0};
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(xs[i], d.Vertices[i].m_x) << i;
	// The fill colour has to reach the first vertex and also the repeated one at the very end.
	EXPECT_EQ(3, d.Vertices[0].m_b);
	EXPECT_EQ(255, d.Vertices[8].m_a);
}

TEST_F(RenderHandlerBatching, ABigStripFlushesFirstAndGrowsTheArraysToItsSize)
{
	beginFrame();
	Handler->fill_style_color(0, rgba(9, 9, 9, 255));
	Handler->draw_mesh_strip(rh_strip3, 3);
	// One and a half times the capacity cannot fit even in an empty batch, so the arrays have to
	// grow.
	const int n = Handler->get_batcher().getCapacity() * 3 / 2;
	std::vector<float> coords(2 * n, 5.0f);
	Handler->draw_mesh_strip(coords.data(), n);
	// The small strip must already be with the driver at this point: what is pending is sent
	// before the larger strip is stored.
	EXPECT_EQ(1u, Driver->Draws.size());
	// Room is made for both repeated ends, n + 2, although the strip stores only n + 1 here,
	// because the first strip of a batch has no seam in front of it.
	EXPECT_EQ(n + 2, Handler->get_batcher().getCapacity());
	Handler->end_display();
	ASSERT_EQ(2u, Driver->Draws.size());
	EXPECT_EQ(static_cast<u32>(n + 1), Driver->Draws[1].VertexCount);
}

TEST_F(RenderHandlerBatching, NoBatchAddressesMoreVerticesThanItsIndicesCan)
{
	// A batcher grown past 65536 vertices must still flush before its u16 indices wrap.
	Handler->set_buffer_capacity(swfrt::render_handler::BUFFER_RESTART, 100000);
	beginFrame();
	Handler->fill_style_color(0, rgba(9, 9, 9, 255));
	// Two such strips need 40001 + 40002 = 80003 vertices. That fits the capacity of 100000 but
	// not the 65536 a u16 can address, so only the index limit can cause the split.
	const int n = 40000;
	std::vector<float> coords(2 * n);
	// A distinct x for each point makes a wrong index visible: 70000 cut to 16 bits would be 4464
	// and fetch another x. Whole numbers of this size are exact in a float.
	for (int i = 0; i < n; ++i)
		coords[2 * i] = static_cast<float>(i);
	Handler->draw_mesh_strip(coords.data(), n);
	Handler->draw_mesh_strip(coords.data(), n);
	Handler->end_display();
	ASSERT_EQ(2u, Driver->Draws.size());
	for (const rhtest::FlashDraw& d : Driver->Draws)
	{
		ASSERT_LE(d.VertexCount, 65536u);
		for (u32 i = 0; i < d.IndexCount; ++i)
			ASSERT_EQ(d.Vertices[d.Indices[i]].m_x, d.Vertices[i].m_x) << i;
	}
}

// The expected corners are what adding half a pixel, 10 twips, and dropping the fraction of a
// 20-twip pixel gives. 29.9 becomes 39.9, one whole pixel, so 20; 30 becomes 40, two pixels, so
// 40; -25 becomes -15, which cuts towards zero to 0.
TEST_F(RenderHandlerBatching, BitmapCornersSnapToWholePixels)
{
	swfrt::smart_ptr<swfrt::bitmap_info> bitmap = rgbaBitmap(*Handler, 2, 2);
	const struct
	{
		float X;
		float Snapped;
	} cases[] = {{29.9f, 20}, {30, 40}, {-25, 0}, {0, 0}, {10, 20}};
	for (const auto& c : cases)
	{
		beginFrame();
		// The rect takes both x bounds first and then both y bounds.
		Handler->draw_bitmap(swfrt::matrix::identity, bitmap.get_ptr(), swfrt::rect(c.X, c.X + 200, 0, 200),
			swfrt::rect(0, 1, 0, 1), rgba(255, 255, 255, 255));
		Handler->end_display();
		ASSERT_EQ(1u, Driver->Draws.size());
		EXPECT_EQ(c.Snapped, Driver->Draws[0].Vertices[0].m_x) << c.X;
		EXPECT_EQ(6u, Driver->Draws[0].IndexCount);
	}
	// With snapping off the corner has to pass through unrounded.
	Handler->set_pixel_snapping(false);
	beginFrame();
	Handler->draw_bitmap(swfrt::matrix::identity, bitmap.get_ptr(), swfrt::rect(29.9f, 100, 0, 200),
		swfrt::rect(0, 1, 0, 1), rgba(255, 255, 255, 255));
	Handler->end_display();
	EXPECT_FLOAT_EQ(29.9f, Driver->Draws[0].Vertices[0].m_x);
}

// Width in pixels is the width in twips times the scale over 20, with a floor of 1: 40 at scale 3
// gives 6, while 5 at scale 1 gives 0.25 and is raised to 1.
TEST_F(RenderHandlerBatching, LineWidthsFollowTheMatrixScaleAndStayAtLeastOnePixel)
{
	const struct
	{
		float Scale;
		float Width;
		float Expected;
	} cases[] = {{1, 20, 1.0f}, {3, 40, 6.0f}, {1, 5, 1.0f}, {2, 60, 6.0f}};
	for (const auto& c : cases)
	{
		beginFrame();
		swfrt::matrix m;
		m.m_[0][0] = c.Scale;
		m.m_[1][1] = c.Scale;
		Handler->set_matrix(m);
		Handler->line_style_color(rgba(0, 0, 0, 255));
		Handler->line_style_width(c.Width);
		Handler->draw_line_strip(rh_strip3, 3);
		Handler->end_display();
		ASSERT_EQ(1u, Driver->Draws.size());
		EXPECT_EQ(video::EPT_LINE_STRIP, Driver->Draws[0].PrimitiveType);
		EXPECT_FLOAT_EQ(c.Expected, Driver->Draws[0].Pass.LineWidth) << c.Scale << " x " << c.Width;
		// The point at x 100 reaches the driver already multiplied by the scale, so the handler
		// transforms line vertices itself.
		EXPECT_EQ(300.0f * c.Scale / 3, Driver->Draws[0].Vertices[1].m_x);
	}
}

TEST_F(RenderHandlerBatching, AnEmptyFrameDrawsNothingAndGivesTheDriverItsStateBack)
{
	// One unusual entry in each matrix serves as a marker: it must be gone from the projection
	// during the frame and back in all three afterwards.
	core::CMatrix4<f32> projection, view, world;
	projection[0] = 3;
	view[5] = 4;
	world[10] = 5;
	Driver->setTransform(video::ETS_PROJECTION, projection);
	Driver->setTransform(video::ETS_VIEW, view);
	Driver->setTransform(video::ETS_WORLD, world);
	// Switched on beforehand, so that both the switch off in the frame and the return to the old
	// value can be seen.
	Driver->setOption(video::EVDO_BATCHING, true);
	beginFrame();
	EXPECT_FALSE(Driver->getOption(video::EVDO_BATCHING));
	EXPECT_NE(3.0f, Driver->getTransform(video::ETS_PROJECTION)[0]);
	Handler->end_display();
	EXPECT_TRUE(Driver->Draws.empty());
	EXPECT_TRUE(Driver->getOption(video::EVDO_BATCHING));
	EXPECT_EQ(3.0f, Driver->getTransform(video::ETS_PROJECTION)[0]);
	EXPECT_EQ(4.0f, Driver->getTransform(video::ETS_VIEW)[5]);
	EXPECT_EQ(5.0f, Driver->getTransform(video::ETS_WORLD)[10]);
}

TEST_F(RenderHandlerBatching, TheFrameMapsTwipsOntoTheViewport)
{
	beginFrame();
	// Read while the frame is open, because end_display puts the caller's matrices back.
	const core::CMatrix4<f32> p = Driver->getTransform(video::ETS_PROJECTION);
	const core::CMatrix4<f32> v = Driver->getTransform(video::ETS_VIEW);
	const core::CMatrix4<f32> pv = p * v;
	const struct
	{
		float X, Y, Z, NdcX, NdcY, Depth;
	} cases[] = {{0, 0, 0, -1, 1, 0.5f}, {20480, 12000, 0, 1, -1, 0.5f}, {10240, 6000, 0.5f, 0, 0, 0.25f}};
	// Multiplies the point out by hand, with the translation in entries 12 to 14. The frame's top
	// left goes to (-1, 1), its bottom right to (1, -1), and a z of 0.5 moves the depth from 0.5
	// to 0.25.
	for (const auto& c : cases)
	{
		EXPECT_NEAR(c.NdcX, pv[0] * c.X + pv[4] * c.Y + pv[8] * c.Z + pv[12], 1e-5) << c.X;
		EXPECT_NEAR(c.NdcY, pv[1] * c.X + pv[5] * c.Y + pv[9] * c.Z + pv[13], 1e-5) << c.Y;
		EXPECT_NEAR(c.Depth, pv[2] * c.X + pv[6] * c.Y + pv[10] * c.Z + pv[14], 1e-5) << c.Z;
	}
	Handler->end_display();
}

TEST_F(RenderHandlerBatching, TransparentInputDrawsNothing)
{
	swfrt::smart_ptr<swfrt::bitmap_info> colour = rgbaBitmap(*Handler, 2, 2);
	beginFrame();
	drawRect(0, 0, 100, 100, rgba(255, 0, 0, 0));
	Handler->draw_bitmap(swfrt::matrix::identity, colour.get_ptr(), swfrt::rect(0, 100, 0, 100), swfrt::rect(0, 1, 0, 1),
		rgba(255, 255, 255, 0));
	// Checked before the frame ends, to show that an alpha of 0 stops the vertices from being
	// stored at all. The bitmap's own alpha is 200, so the colour passed with it is what decides.
	EXPECT_EQ(0, Handler->get_batcher().getVertexCount());
	Handler->end_display();
	EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(RenderHandlerBatching, WireFrameDrawsEveryBatchAsLinesWithItsOwnMaterial)
{
	Handler->set_wire_frame(true);
	beginFrame();
	// A blend with a material of its own is chosen, so the test shows that wire frame mode
	// overrides it.
	Handler->set_blend_mode(swfrt::blend_mode::MULTIPLY);
	drawRect(0, 0, 100, 100, rgba(255, 0, 0, 255));
	Handler->end_display();
	ASSERT_EQ(1u, Driver->Draws.size());
	EXPECT_EQ(video::EPM_LINE, Driver->Draws[0].Pass.PolygonModeFront);
	EXPECT_EQ(video::EPM_LINE, Driver->Draws[0].Pass.PolygonModeBack);
	EXPECT_EQ(Handler->get_batcher().getMaterialData(swfrt::blend_mode::WIRE_FRAME).m_material.get(),
		Driver->Draws[0].Material);
}

TEST_F(RenderHandlerBatching, BitmapFillTexelsComeFromTheUntransformedPoint)
{
	swfrt::smart_ptr<swfrt::bitmap_info> bitmap = rgbaBitmap(*Handler, 4, 4);
	beginFrame();
	swfrt::matrix shift;
	// Moves x by 1000. It must affect the position but not the texel lookup.
	shift.m_[0][2] = 1000;
	Handler->set_matrix(shift);
	swfrt::matrix texel;
	texel.m_[0][0] = 0.5f;
	Handler->fill_style_bitmap(0, bitmap.get_ptr(), texel, swfrt::render_handler::WRAP_REPEAT);
	const float coords[] = {8, 4, 0, 0, 4, 0};
	Handler->draw_mesh_strip(coords, 3);
	Handler->end_display();
	ASSERT_EQ(1u, Driver->Draws.size());
	const swfrt::Vertex& v = Driver->Draws[0].Vertices[0];
	// The point (8, 4) maps to texel (4, 2 * 2), and dividing by the bitmap's size of 4 gives 1
	// and 1. Taking the moved point instead would give 1008 * 0.5 / 4 = 126 for u.
	EXPECT_FLOAT_EQ(1.0f, v.m_u);
	EXPECT_FLOAT_EQ(1.0f, v.m_v);
	EXPECT_FLOAT_EQ(1008.0f, v.m_x);
	// The wrap mode given with the fill has to end up on the texture itself.
	EXPECT_EQ(video::ETC_REPEAT, static_cast<swfrt::bitmap_info_ogl*>(bitmap.get_ptr())->get_texture()->getWrapS());
}

} // namespace renderhandlerbatching
} // namespace
