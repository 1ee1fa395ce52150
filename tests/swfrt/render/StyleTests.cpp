/*
 * Covers fill and line styles from the file to the renderer: colours and stops as read, gradients
 * sampled into images, and the calls made when a style is applied. Styles come either from movies
 * built by movieOf or from the gradient helper, which skips the reader. Tests that look at pixels
 * need a stub handler alive when the image is made, because texel reads the stub's own bitmap
 * type. Tests of apply look at recorded calls by position, so the order of calls is part of what
 * they check.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/bitmap_info.h"
#include "tests/support/RenderHandlerStub.h"
#include "swfrt/render/shapes/shape_character_def.h"

using namespace shapetest;
using swfrt::fill_style;
using swfrt::rgba;

namespace
{

// The leading newline ends the style line it is appended to. The four edges return to their start,
// forming a closed square of side 100, and endshape finishes the shape.
const std::string k_square = "\nedges 100,0;0,100;-100,0;0,-100\nendshape\n";

// The cast is unchecked and the pointer is borrowed: the id must be a shape, and the movie must
// outlive the result.
swfrt::shape_character_def* styledShapeOf(const swfrt::smart_ptr<swfrt::movie_def_impl>& movie, int id)
{
	return static_cast<swfrt::shape_character_def*>(movie->get_character_def(id));
}

// Pixels are four bytes each, row after row. In an image 64 wide, texel 0,31 starts at byte 4 * (0
// + 31 * 64) = 7936. The cast holds only for bitmaps made by the stub handler, and x and y are not
// range-checked.
rgba texel(const swfrt::bitmap_info* bi, int x, int y)
{
	const unsigned char* p = static_cast<const swfrttest::StubBitmap*>(bi)->pixels.data() + 4 * (x + y * bi->get_width());
	return rgba(p[0], p[1], p[2], p[3]);
}

void expectColor(const rgba& want, const rgba& got, const std::string& where)
{
	EXPECT_EQ(want.m_r, got.m_r) << where;
	EXPECT_EQ(want.m_g, got.m_g) << where;
	EXPECT_EQ(want.m_b, got.m_b) << where;
	EXPECT_EQ(want.m_a, got.m_a) << where;
}

// Stops are stored in the order given, without sorting, and ratios must fit a byte. Only the type
// and stops are set; no image is made here.
fill_style gradient(int type, std::initializer_list<std::pair<int, rgba>> stops)
{
	fill_style f;
	f.m_type = type;
	for (const auto& s : stops)
	{
		swfrt::gradient_record g;
		g.m_ratio = static_cast<uint8_t>(s.first);
		g.m_color = s.second;
		f.m_gradients.push_back(g);
	}
	return f;
}

} // namespace

TEST(FillStyles, ColoursTakeAlphaFromDefineShape3OnAndStopsFollowTheSameRule)
{
	const std::string body = "fill solid 10,20,30,40\nfill linear matrix 0,0 stops 0:1,2,3,4;255:5,6,7,8\n"
							 "style move 0,0 fill1 1"
		+ k_square;
	for (int type : {1, 2, 3, 4})
	{
		auto movie = movieOf("alpha" + std::to_string(type), "shape id 1 type " + std::to_string(type) + " rect 0,100,0,100\n" + body);
		ASSERT_NE(nullptr, styledShapeOf(movie, 1)) << type;
		const auto& fills = styledShapeOf(movie, 1)->m_fill_styles;
		ASSERT_EQ(2, fills.size());
		// Types 1 and 2 store three colour bytes, so the written 40 is lost and the fill reads as
		// opaque. The stop's alpha of 8 follows the same rule below.
		const int alpha = type >= 3 ? 40 : 255;
		EXPECT_EQ(alpha, fills[0].m_color.m_a) << type;
		EXPECT_EQ(30, fills[0].m_color.m_b) << type;
		EXPECT_EQ(type >= 3 ? 8 : 255, fills[1].m_gradients[1].m_color.m_a) << type;
		// A gradient fill also carries a plain colour, taken from its first stop.
		EXPECT_EQ(fills[1].m_gradients[0].m_color.m_r, fills[1].m_color.m_r) << type;
	}
}

TEST(FillStyles, TheCountNibbleAloneCountsTheStops)
{
	// Fifteen is the largest count four bits can hold. Ratios run from 0 to 14 * 17 = 238, and red
	// equals the stop's position. The interpolation mode shares the count's byte, giving 0x2F,
	// which would be 47 stops if the whole byte were taken as the count.
	std::string stops;
	for (int i = 0; i < 15; ++i)
		stops += (i ? ";" : "") + std::to_string(i * 17) + ":" + std::to_string(i) + ",0,0";
	auto movie = movieOf("stops0x2f", "shape id 1 type 2 rect 0,100,0,100\nfill linear matrix 0,0 stops " + stops
			+ " interp 2\nstyle move 0,0 fill1 1" + k_square);
	ASSERT_NE(nullptr, styledShapeOf(movie, 1));
	const fill_style& f = styledShapeOf(movie, 1)->m_fill_styles[0];
	EXPECT_EQ(15, f.m_gradients.size());
	EXPECT_EQ(14, f.m_gradients[14].m_color.m_r);
	// Nothing has applied the fill yet, so the image was already made during reading.
	ASSERT_NE(nullptr, f.m_gradient_bitmap.get_ptr());
}

TEST(FillStyles, GradientImagesSampleTheStopsAsTheTexelTable)
{
	// Not named again, yet needed: it has to be alive so that the images below are stub bitmaps
	// whose pixels texel can read.
	swfrttest::RenderHandlerStub renderer;
	const fill_style linear = gradient(0x10, {{0, rgba(0, 0, 0, 0)}, {255, rgba(255, 255, 255, 255)}});
	swfrt::smart_ptr<swfrt::bitmap_info> lb = linear.create_gradient_bitmap();
	ASSERT_EQ(256, lb->get_width());
	ASSERT_EQ(1, lb->get_height());
	expectColor(rgba(128, 128, 128, 128), texel(lb, 128, 0), "linear texel 128");
	expectColor(rgba(0, 0, 0, 0), texel(lb, 0, 0), "linear texel 0");

	const fill_style radial = gradient(0x12, {{0, rgba(0, 0, 0, 255)}, {255, rgba(255, 255, 255, 255)}});
	swfrt::smart_ptr<swfrt::bitmap_info> rb = radial.create_gradient_bitmap();
	ASSERT_EQ(64, rb->get_width());
	ASSERT_EQ(64, rb->get_height());
	// The centre lies at 31.5, between texels, so these four are equally far from it. Their
	// distance is about 0.022 of the radius, and 0.022 * 255 is about 5.7, cut to 5.
	for (int x : {31, 32})
		for (int y : {31, 32})
			EXPECT_EQ(5, texel(rb, x, y).m_r) << x << "," << y;
	// The corners lie outside the circle and take the last stop's colour.
	for (int x : {0, 63})
		for (int y : {0, 63})
			EXPECT_EQ(255, texel(rb, x, y).m_r) << x << "," << y;
	EXPECT_EQ(255, texel(rb, 0, 31).m_r); // d >= 1 on the axis
}

TEST(FillStyles, SamplingTakesTheEndColoursOutsideTheStopsAndTheFirstOfEqualRatios)
{
	const fill_style f = gradient(0x10, {{50, rgba(10, 0, 0, 255)}, {100, rgba(20, 0, 0, 255)},
											 {100, rgba(200, 0, 0, 255)}, {200, rgba(30, 0, 0, 255)}});
	struct Case
	{
		// Ratio 75 is halfway between 50 and 100, so red is halfway from 10 to 20. Exactly 100
		// takes the first of the two equal stops, 20, but beyond it the second one leads: 150 is
		// halfway from 200 down to 30, which is 115.
		int Ratio, Red;
	} cases[] = {{0, 10}, {50, 10}, {75, 15}, {100, 20}, {150, 115}, {200, 30}, {255, 30}};
	for (const Case& c : cases)
		EXPECT_EQ(c.Red, f.sample_gradient(c.Ratio).m_r) << c.Ratio;
	// With a single stop there is no pair to blend, so all ratios give that stop's colour.
	const fill_style one = gradient(0x12, {{128, rgba(7, 8, 9, 10)}});
	for (int r : {0, 128, 255})
		expectColor(rgba(7, 8, 9, 10), one.sample_gradient(r), "one stop");
}

TEST(FillStyles, AGradientWithoutStopsDrawsTransparent)
{
	swfrttest::RenderHandlerStub renderer;
	const fill_style f = gradient(0x10, {});
	expectColor(rgba(0, 0, 0, 0), f.sample_gradient(0), "sample");
	// An image is still made when there are no stops, so the renderer gets a transparent bitmap
	// and not a null one.
	swfrt::smart_ptr<swfrt::bitmap_info> bi = f.create_gradient_bitmap();
	ASSERT_NE(nullptr, bi.get_ptr());
	expectColor(rgba(0, 0, 0, 0), texel(bi, 200, 0), "texel");
}

TEST(FillStyles, AFocalGradientIsDrawnFromItsOwnImage)
{
	// Created before the movie because the gradient image may be made during reading, and texel
	// needs it to be a stub bitmap.
	RecordingRenderHandler rh;
	auto movie = movieOf("focal", "shape id 1 type 4 rect 0,100,0,100\n"
								  "fill focal matrix 0,0,0.1,0.1 stops 0:255,0,0,255;255:0,0,255,255 focus 0.5\n"
								  "style move 0,0 fill1 1"
			+ k_square);
	ASSERT_NE(nullptr, styledShapeOf(movie, 1));
	const fill_style& f = styledShapeOf(movie, 1)->m_fill_styles[0];
	EXPECT_EQ(0x13, f.m_type);
	EXPECT_FLOAT_EQ(0.5f, f.m_focal_point);
	f.apply(0, 1.0f);
	ASSERT_EQ(1, rh.count("bitmap"));
	const swfrt::bitmap_info* bi = rh.Calls[0].Bitmap;
	ASSERT_EQ(64, bi->get_width());
	// Next to the focal point (texel 47 on the centre row) the first stop; the far left edge the last.
	EXPECT_GE(texel(bi, 47, 31).m_r, 245);
	EXPECT_GT(texel(bi, 47, 31).m_r, texel(bi, 31, 31).m_r);
	EXPECT_EQ(255, texel(bi, 0, 31).m_b);
	// Wrap 1 is the value that the non-repeating fills get, so colours past the edge do not start
	// over.
	EXPECT_EQ(1, rh.Calls[0].Wrap);
}

TEST(FillStyles, OnlyTheHardRepeatingBitmapRepeats)
{
	RecordingRenderHandler rh;
	std::string body = "lossless id 5 format 5 width 2 height 2 pixels ff0000ff,00ff00ff,0000ffff,ffffffff\n";
	// The order matches the type codes from 0x40: clipped adds 1 and nosmooth adds 2. Only 0x42,
	// unclipped and unsmoothed, expects wrap 0, the repeating mode; plain 0x40 gets wrap 1
	// although it is not marked as clipped.
	const char* kinds[] = {"", " clipped", " nosmooth", " clipped nosmooth"};
	for (int i = 0; i < 4; ++i)
		body += "shape id " + std::to_string(10 + i) + " type 3 rect 0,100,0,100\nfill bitmap id 5 matrix 0,0,20,20"
			+ kinds[i] + "\nstyle move 0,0 fill1 1" + k_square;
	body += "shape id 20 type 3 rect 0,100,0,100\nfill bitmap id 99\nstyle move 0,0 fill1 1" + k_square;
	auto movie = movieOf("bitmapfills", body);
	const int wraps[] = {1, 1, 0, 1};
	const bool smooth[] = {true, true, false, false};
	for (int i = 0; i < 4; ++i)
	{
		// Emptied for every fill so that index 0 is its bitmap call and index 1 its smoothing
		// call.
		rh.Calls.clear();
		const fill_style& f = styledShapeOf(movie, 10 + i)->m_fill_styles[0];
		EXPECT_EQ(0x40 + i, f.m_type);
		f.apply(0, 1.0f);
		ASSERT_EQ(1, rh.count("bitmap")) << i;
		EXPECT_EQ(wraps[i], rh.Calls[0].Wrap) << i;
		EXPECT_NEAR(1.0f / 20.0f, rh.Calls[0].Matrix.m_[0][0], 1e-4) << i; // the inverse of the file's matrix
		ASSERT_EQ(1, rh.count("smoothing")) << i;
		EXPECT_EQ(smooth[i], rh.Calls[1].Smooth) << i;
	}
	// A bitmap fill whose bitmap is missing paints nothing rather than keeping the last fill.
	rh.Calls.clear();
	styledShapeOf(movie, 20)->m_fill_styles[0].apply(0, 1.0f);
	ASSERT_EQ(1u, rh.Calls.size());
	EXPECT_EQ("disable", rh.Calls[0].Kind);
}

TEST(LineStyles, ADefineShape4LineWithAFillIsDrawnOpaqueWhiteAtItsWidth)
{
	RecordingRenderHandler rh;
	auto movie = movieOf("ds4line", "shape id 1 type 4 rect 0,100,0,100\n"
									"line width 40 join miter miter 2.5 noclose fill solid 1,2,3,4\n"
									"line width 30 color 9,8,7,6 endcap square\n"
									"style move 0,0 line 1"
			+ k_square);
	ASSERT_NE(nullptr, styledShapeOf(movie, 1));
	const auto& lines = styledShapeOf(movie, 1)->m_line_styles;
	ASSERT_EQ(2, lines.size());
	EXPECT_TRUE(lines[0].m_has_fill);
	EXPECT_EQ(2, lines[0].m_join_style);
	// The limit is kept as fixed point with eight fraction bits: 2.5 * 256 = 640.
	EXPECT_EQ(640, lines[0].m_miter_limit_factor);
	EXPECT_TRUE(lines[0].m_no_close);
	EXPECT_EQ(3, lines[0].m_fill_style.m_color.m_b);
	EXPECT_EQ(2, lines[1].m_end_cap_style);
	EXPECT_EQ(6, lines[1].m_color.m_a);
	// Applying sends the colour first and the width second. The line's fill 1,2,3,4 has been read
	// but does not reach the renderer, which gets opaque white.
	lines[0].apply(1.0f);
	ASSERT_EQ(2u, rh.Calls.size());
	expectColor(rgba(255, 255, 255, 255), rh.Calls[0].Color, "line colour");
	EXPECT_EQ(40.0f, rh.Calls[1].Width);
}

TEST(FillStyles, InterpolationRemakesTheImageAndTakesOnlyTheStopsBothEndsHave)
{
	RecordingRenderHandler rh;
	const fill_style a = gradient(0x10, {{0, rgba(0, 0, 0, 255)}, {100, rgba(100, 0, 0, 255)}, {200, rgba(200, 0, 0, 255)}});
	const fill_style b = gradient(0x10, {{50, rgba(50, 0, 0, 255)}});
	fill_style f;
	// Starts with three stops so that the blend has to shrink the list. Only one stop exists in
	// both ends, and halfway between ratios 0 and 50 is 25, with red likewise 25.
	f.m_gradients.resize(3);
	f.set_lerp(a, b, 0.5f);
	ASSERT_EQ(1, f.m_gradients.size());
	EXPECT_EQ(25, f.m_gradients[0].m_ratio);
	EXPECT_EQ(25, f.m_gradients[0].m_color.m_r);
	f.apply(0, 1.0f);
	ASSERT_EQ(1, rh.count("bitmap"));
	swfrt::bitmap_info* first = rh.Calls[0].Bitmap;
	f.apply(0, 1.0f);
	// Applying again without a change reuses the cached image, so the pointer is the same.
	EXPECT_EQ(first, rh.Calls[1].Bitmap);
	f.set_lerp(a, a, 0.0f);
	// Blending drops the cached image, which would otherwise show the old stops. The next apply
	// makes a new one, recorded as the third call.
	EXPECT_EQ(nullptr, f.m_gradient_bitmap.get_ptr());
	f.apply(0, 1.0f);
	EXPECT_NE(nullptr, rh.Calls[2].Bitmap);
}
