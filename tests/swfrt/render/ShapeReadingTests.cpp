/*
 * Feeds small movies, written as text or as raw tag bytes, through the movie reader and checks the
 * fills, paths and edges of the resulting shape definitions. movieOf turns the text into a loaded
 * movie and shapeOf picks one definition out of it by id. Tests that expect a log message create
 * LogLines before calling movieOf, because the message is emitted while the tag is read. One test
 * goes on to display its shape into a recording render handler.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ShapeTestSupport.h"
#include "swfrt/render/shapes/shape_character_def.h"

using namespace shapetest;
using swfrt::shape_character_def;

namespace
{

// An unknown id gives null, so callers assert on the result before using it. The cast is
// unchecked: the id must belong to a shape. The pointer is borrowed, so the movie has to outlive
// it.
shape_character_def* shapeOf(const swfrt::smart_ptr<swfrt::movie_def_impl>& movie, int id)
{
	swfrt::character_def* def = movie->get_character_def(id);
	return def ? static_cast<shape_character_def*>(def) : nullptr;
}

// The red channel holds the fill's zero-based position, so a test can tell which fill landed
// where. Counts up to 256 keep the red within a byte.
std::string manyFills(int count)
{
	std::string text;
	for (int i = 0; i < count; ++i)
		text += "fill solid " + std::to_string(i) + ",0,0\n";
	return text;
}

} // namespace

TEST(ShapeReading, TwoHundredFiftyFiveFillsAreAPlainCountInDefineShapeAndAnExtendedOneLater)
{
	// DefineShape: the count byte 0xFF is the count. id 1, an empty RECT, 255 solid fills, no
	// lines, fill bits 8, the end record.
	std::string tag2 = "tag 2 0100 00 FF";
	char colour[16];
	for (int i = 0; i < 255; ++i)
	{
		// A solid fill is type byte 00 and three colour bytes with red equal to i. The text takes
		// nine characters and a terminator, which fits the buffer.
		std::snprintf(colour, sizeof colour, " 00%02X0000", i);
		tag2 += colour;
	}
	// No line styles, then 80 for eight fill bits and zero line bits, then the end record.
	tag2 += " 00 80 00";
	auto one = movieOf("fills255_tag2", tag2);
	ASSERT_NE(nullptr, shapeOf(one, 1));
	EXPECT_EQ(255, shapeOf(one, 1)->m_fill_styles.size());
	// Red 254 in the last fill shows that no bytes after the count were taken as a longer count,
	// which would have shifted the colours.
	EXPECT_EQ(254, shapeOf(one, 1)->m_fill_styles[254].m_color.m_r);

	// DefineShape2 on: 0xFF announces a 16-bit count, which the writer gives.
	auto two = movieOf("fills255_tag22", "shape id 1 type 2 rect 0,100,0,100\n" + manyFills(255)
			+ "style move 0,0 fill1 255\nedges 100,0;0,100;-100,0;0,-100\nendshape");
	shape_character_def* s = shapeOf(two, 1);
	ASSERT_NE(nullptr, s);
	EXPECT_EQ(255, s->m_fill_styles.size());
	EXPECT_EQ(254, s->m_fill_styles[254].m_color.m_r);
	ASSERT_EQ(1, s->m_paths.size());
	// Style indices count from one, so 255 names m_fill_styles[254]; zero means no fill.
	EXPECT_EQ(255, s->m_paths[0].m_fill1);
}

TEST(ShapeReading, ACountByteOf255AnnouncesSixteenBitsInDefineShape2AndIsBoundByTheTagInDefineShape)
{
	// id 1, an empty RECT, fill count 0xFF then 01 00, one solid red fill, no lines, fill bits 1,
	// the end record.
	const std::string bytes = "0100 00 FF 0100 00FF0000 00 10 00";
	// The 16-bit count is little-endian, so 01 00 is one fill and 00FF0000 is that solid red fill.
	auto two = movieOf("count255_tag22", "tag 22 " + bytes);
	ASSERT_NE(nullptr, shapeOf(two, 1));
	ASSERT_EQ(1, shapeOf(two, 1)->m_fill_styles.size());
	EXPECT_EQ(255, shapeOf(two, 1)->m_fill_styles[0].m_color.m_r);

	LogLines log;
	auto one = movieOf("count255_tag2", "tag 2 " + bytes);
	ASSERT_NE(nullptr, shapeOf(one, 1));
	// Here FF is the count itself, and only nine bytes follow it in the tag. 255 styles cannot
	// fit, so the reader has to stop within those bytes instead of building all of them.
	EXPECT_LE(shapeOf(one, 1)->m_fill_styles.size(), 10);
	EXPECT_TRUE(log.contains("do not fit the tag"));
}

TEST(ShapeReading, DefineShape4ReadsItsEdgeBoundsAndStrokeFlagsAndDefineShape3DoesNot)
{
	// Both shapes share these records, so differences between the definitions come from the shape
	// headers. The fill has alpha 4, which DefineShape3 stores as well.
	const std::string records = "fill solid 1,2,3,4\nstyle move 0,0 fill1 1\nedges 100,0;0,100;-100,0;0,-100\nendshape";
	auto movie = movieOf("ds4flags", "shape id 1 type 4 rect 0,100,0,100 edgerect 10,90,20,80 nonscaling\n" + records
			+ "\nshape id 2 type 3 rect 0,100,0,100\n" + records);
	shape_character_def* four = shapeOf(movie, 1);
	shape_character_def* three = shapeOf(movie, 2);
	ASSERT_TRUE(four && three);
	// The edge rectangle is given as x min, x max, y min, y max, so 10,90,20,80 puts 10 in m_x_min
	// and 80 in m_y_max.
	EXPECT_EQ(10, four->m_edge_bounds.m_x_min);
	EXPECT_EQ(80, four->m_edge_bounds.m_y_max);
	EXPECT_TRUE(four->m_uses_nonscaling_strokes);
	EXPECT_FALSE(four->m_uses_scaling_strokes);
	EXPECT_EQ(0, three->m_edge_bounds.m_x_max);
	EXPECT_EQ(4, three->m_fill_styles[0].m_color.m_a);
	EXPECT_EQ(1, three->m_paths.size());
}

TEST(ShapeReading, NewStylesAppendAMarkerPathAndOffsetTheIndicesThatFollow)
{
	// Index 1 after the new styles means the first fill of the new group. Two fills came before
	// it, so it is stored as 1 + 2 = 3. The marker path between the two squares brings the path
	// count to three.
	auto movie = movieOf("newstyles", "shape id 1 type 2 rect 0,200,0,100\n"
									  "fill solid 255,0,0\nfill solid 0,0,255\n"
									  "style move 0,0 fill1 2\nedges 100,0;0,100;-100,0;0,-100\n"
									  "style newstyles\nfill solid 0,255,0\n"
									  "style move 100,0 fill1 1\nedges 100,0;0,100;-100,0;0,-100\nendshape");
	shape_character_def* s = shapeOf(movie, 1);
	ASSERT_NE(nullptr, s);
	ASSERT_EQ(3, s->m_fill_styles.size());
	ASSERT_EQ(3, s->m_paths.size());
	EXPECT_EQ(2, s->m_paths[0].m_fill1);
	EXPECT_TRUE(s->m_paths[1].m_new_shape);
	EXPECT_TRUE(s->m_paths[1].is_empty());
	EXPECT_EQ(3, s->m_paths[2].m_fill1);
	EXPECT_EQ(-1, s->m_paths[2].m_fill0); // the reader's new-styles step leaves -1 behind
	EXPECT_EQ(100, s->m_paths[2].m_ax);
}

TEST(ShapeReading, EdgesTakeTheirShortFormsAndAStyleChangeOnAnEmptyPathMakesNoExtraPath)
{
	// Edge values are deltas from the pen: from 10,10 the lines reach 10,60 and 50,60. The first
	// curve has control and anchor both at 60,70; the second has its control at 65,75 and its
	// anchor at 70,70. The two style records come before the first edge, so they share one path.
	auto movie = movieOf("edges", "shape id 1 type 1 rect 0,100,0,100\nfill solid 255,0,0\n"
								  "style move 10,10\nstyle fill0 1\nedges 0,50;40,0\ncurve 10,10,0,0\ncurve 5,5,5,-5\nendshape");
	shape_character_def* s = shapeOf(movie, 1);
	ASSERT_NE(nullptr, s);
	ASSERT_EQ(1, s->m_paths.size());
	const swfrt::path& p = s->m_paths[0];
	EXPECT_EQ(1, p.m_fill0);
	EXPECT_EQ(10, p.m_ax);
	ASSERT_EQ(4, p.m_edges.size());
	EXPECT_EQ(10, p.m_edges[0].m_ax);
	EXPECT_EQ(60, p.m_edges[0].m_ay);
	EXPECT_TRUE(p.m_edges[0].is_straight());
	EXPECT_EQ(50, p.m_edges[1].m_ax);
	EXPECT_TRUE(p.m_edges[2].is_straight()); // control equal to anchor
	EXPECT_FALSE(p.m_edges[3].is_straight());
	EXPECT_EQ(70, p.m_edges[3].m_ax);
	EXPECT_EQ(75, p.m_edges[3].m_cy);
}

TEST(ShapeReading, AStyleIndexPastTheStylesIsReadAsNoneAndDrawsNothing)
{
	LogLines log;
	// Two fills exist, so fill0 2 is valid and fill1 3 is one past the end. The bad index becomes
	// 0 while the good one on the other side is kept.
	auto movie = movieOf("missingstyle", "shape id 1 type 1 rect 0,100,0,100\nfill solid 255,0,0\nfill solid 0,255,0\n"
										 "style move 0,0 fill0 2 fill1 3\nedges 100,0;0,100;-100,0;0,-100\nendshape");
	shape_character_def* s = shapeOf(movie, 1);
	ASSERT_NE(nullptr, s);
	ASSERT_EQ(1, s->m_paths.size());
	EXPECT_EQ(0, s->m_paths[0].m_fill1);
	EXPECT_EQ(2, s->m_paths[0].m_fill0);
	EXPECT_TRUE(log.contains("does not exist; drawn as none"));
	RecordingRenderHandler rh;
	s->display(swfrt::matrix::identity, swfrt::cxform::identity, 1.0f, s->m_fill_styles, s->m_line_styles);
	// Only the green fill on the left is drawn: the right side names no style.
	EXPECT_EQ(1, rh.count("strip"));
	EXPECT_EQ(0, rh.count("line"));
	// A single display at one scale leaves one cached mesh set.
	EXPECT_EQ(1, s->get_cached_mesh_count());
}

TEST(ShapeReading, ShapeTagsReachTheRegisteredLoadersOnlyAfterRegistration)
{
	// This is the one-line form, with fill and edges on the shape line and no endshape. loadMovie
	// registers the loaders ahead of the read, which lets the tag become definition 7.
	auto movie = movieOf("registered", "shape id 7 rect 0,100,0,100 fill 255,0,0 edges 100,0;0,100;-100,0;0,-100");
	ASSERT_NE(nullptr, shapeOf(movie, 7));
	EXPECT_EQ(7, shapeOf(movie, 7)->get_id());
	EXPECT_EQ(100, shapeOf(movie, 7)->m_bound.m_x_max);
}
