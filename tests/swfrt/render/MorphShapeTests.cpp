/*
 * Loads morph shapes from small movie texts and shows them at ratios from 0 to 1. A display
 * interpolates the start and end edges, styles and bounds into the definition's current ones,
 * which the tests then read back, so a check depends on the show before it. Tessellation counts
 * and recorded draw calls tell whether a ratio's earlier work was used again.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShapeTestSupport.h"
#include "swfrt/render/shapes/morph2_character_def.h"

using namespace shapetest;
using swfrt::morph2_character_def;

namespace
{

// The cast is unchecked, so id must name a morph shape. The raw pointer adds no reference, so the
// caller keeps movie alive while using it.
morph2_character_def* morphOf(const swfrt::smart_ptr<swfrt::movie_def_impl>& movie, int id)
{
	return static_cast<morph2_character_def*>(movie->get_character_def(id));
}

// One start path of four edges faces two end paths of two edges, so edges have to be paired by
// overall count and not path by path.
const std::string k_square_to_split =
	"start\nstyle move 0,0 fill0 1 line 1\nedges 100,0;0,100;-100,0;0,-100\n"
	"end\nstyle move 0,0\nedges 200,0;0,200\nstyle move 200,200\nedges -200,0;0,-200\nendmorph\n";

std::string morphMovie(int type, const std::string& styles, const std::string& records = k_square_to_split)
{
	return "morphshape id 1 type " + std::to_string(type) + " startrect 0,100,0,100 endrect 0,200,0,200\n" + styles
		+ records;
}

void show(morph2_character_def* m, float ratio)
{
	m->display(swfrt::matrix::identity, swfrt::cxform::identity, 1.0f, ratio);
}

} // namespace

TEST(MorphShapes, EdgesPairInOverallOrderAndTheFillSidesSwap)
{
	RecordingRenderHandler rh;
	for (int type : {1, 2})
	{
		auto movie = movieOf("morph_pairs" + std::to_string(type),
			morphMovie(type, "fill solid 255,0,0,255>0,0,255,255\nline width 20>41 color 0,0,0,255>255,255,255,255\n"));
		morph2_character_def* m = morphOf(movie, 1);
		ASSERT_NE(nullptr, m) << type;
		ASSERT_EQ(1, m->get_start_shape().m_paths.size());
		ASSERT_EQ(2, m->get_end_shape().m_paths.size());
		show(m, 0.0f);
		// The reference is read again after the next show, so display has to update the paths in
		// place.
		const swfrt::path& p = m->get_paths()[0];
		// The record puts fill 1 on side 0; the morph keeps it on side 1.
		EXPECT_EQ(0, p.m_fill0);
		EXPECT_EQ(1, p.m_fill1);
		EXPECT_EQ(1, p.m_line);
		EXPECT_EQ(100, p.m_edges[1].m_ay);
		show(m, 1.0f);
		EXPECT_EQ(200, p.m_edges[1].m_ay);
		EXPECT_EQ(0, p.m_edges[2].m_ax); // edge 2 is the first of the end shape's second path
		EXPECT_EQ(200, p.m_edges[2].m_ay);
		EXPECT_EQ(200, m->m_bound.m_x_max);
		// Halves round up: width 20 to 41 gives 30.5 and then 31, and red 255 to 0 gives 127.5 and
		// then 128.
		show(m, 0.5f);
		EXPECT_EQ(31, m->get_line_styles()[0].m_width);
		EXPECT_EQ(128, m->get_fill_styles()[0].m_color.m_r);
		EXPECT_EQ(150, m->get_paths()[0].m_edges[0].m_ax);
	}
}

TEST(MorphShapes, EachRatioIsTessellatedOnceAndItsGradientImageKept)
{
	RecordingRenderHandler rh;
	auto movie = movieOf("morph_ratio",
		morphMovie(1, "fill linear startmatrix 0,0 endmatrix 0,0,2,2 stops 0:255,0,0,255>0:0,255,0,255;255:0,0,255,255>255:0,0,0,255\n"
					  "line width 20>41 color 0,0,0,255>255,255,255,255\n"));
	morph2_character_def* m = morphOf(movie, 1);
	ASSERT_NE(nullptr, m);
	EXPECT_EQ(0, m->get_tesselation_count());
	show(m, 0.5f);
	show(m, 0.5f);
	EXPECT_EQ(1, m->get_tesselation_count());
	std::vector<swfrt::bitmap_info*> images;
	for (const DrawCall& c : rh.Calls)
		if (c.Kind == "bitmap")
			images.push_back(c.Bitmap);
	ASSERT_EQ(2u, images.size());
	// The same pointer in both calls shows that the gradient image was kept and not built again.
	EXPECT_EQ(images[0], images[1]);
	show(m, 0.25f);
	EXPECT_EQ(2, m->get_tesselation_count());
	EXPECT_EQ(3, rh.count("strip"));
}

TEST(MorphShapes, AnEndShapeWithFewerEdgesLeavesTheRestWhereTheyStart)
{
	LogLines log;
	RecordingRenderHandler rh;
	auto movie = movieOf("morph_short", morphMovie(1, "fill solid 255,0,0,255>0,0,255,255\nline width 20>20 color 0,0,0,255>0,0,0,255\n",
											"start\nstyle move 0,0 fill0 1 line 1\nedges 100,0;0,100;-100,0;0,-100\n"
											"end\nstyle move 0,0\nedges 200,0\nendmorph\n"));
	morph2_character_def* m = morphOf(movie, 1);
	ASSERT_NE(nullptr, m);
	EXPECT_TRUE(log.contains("the end shape has 1 edges for 4 start edges"));
	// At ratio 1 edge 0 reaches x 200, while edges 1 to 3 have no partner and keep their start
	// ends (100, 100), (0, 100) and (0, 0).
	show(m, 1.0f);
	const swfrt::path& p = m->get_paths()[0];
	EXPECT_EQ(200, p.m_edges[0].m_ax);
	EXPECT_EQ(100, p.m_edges[1].m_ax);
	EXPECT_EQ(100, p.m_edges[1].m_ay);
	EXPECT_EQ(0, p.m_edges[3].m_ay);
}

TEST(MorphShapes, CountsOf255AndLongGradientsAndFilledLinesReadAsTheFormatSays)
{
	// With the gradient there are 256 fills. A count byte of 255 means that a 16-bit count
	// follows, so this crosses into the longer form.
	std::string fills;
	for (int i = 0; i < 255; ++i)
		fills += "fill solid " + std::to_string(i) + ",0,0,255>0,0,0,255\n";
	std::string stops;
	for (int i = 0; i < 20; ++i)
		stops += (i ? ";" : "") + std::to_string(i * 10) + ":" + std::to_string(i) + ",0,0,255>" + std::to_string(i * 12) + ":0,0,0,255";
	for (int type : {1, 2})
	{
		std::string styles = fills + "fill radial startmatrix 0,0 endmatrix 0,0 stops " + stops + "\n";
		styles += type == 2 ? "line width 10>30 join miter fill solid 1,2,3,4>5,6,7,8\n" : "line width 10>30 color 9,9,9,9>9,9,9,9\n";
		auto movie = movieOf("morph_counts" + std::to_string(type),
			morphMovie(type, styles, "start\nstyle move 0,0 fill0 256 line 1\nedges 100,0;0,100;-100,0;0,-100\n"
									 "end\nstyle move 0,0\nedges 200,0;0,200;-200,0;0,-200\nendmorph\n"));
		morph2_character_def* m = morphOf(movie, 1);
		ASSERT_NE(nullptr, m) << type;
		EXPECT_EQ(256, m->m_fill_style_count) << type;
		EXPECT_EQ(20, m->get_start_shape().m_fill_styles[255].m_gradients.size()) << type;
		EXPECT_EQ(228, m->get_end_shape().m_fill_styles[255].m_gradients[19].m_ratio) << type;
		const swfrt::rgba& line = m->get_start_shape().m_line_styles[0].m_color;
		// A filled line has no colour of its own, so its start red reads 255 and not the 1 of its
		// fill.
		EXPECT_EQ(type == 2 ? 255 : 9, line.m_r) << type;
		show(m, 0.5f);
		EXPECT_EQ(20, m->get_line_styles()[0].m_width) << type;
		EXPECT_EQ(256, m->get_paths()[0].m_fill1) << type;
	}
}

TEST(MorphShapes, BitmapFillsFindTheirBitmapAndInterpolateTheirMatrices)
{
	RecordingRenderHandler rh;
	auto movie = movieOf("morph_bitmap",
		"lossless id 5 format 5 width 2 height 2 pixels ff0000ff,00ff00ff,0000ffff,ffffffff\n"
			+ morphMovie(2, "fill bitmap id 5 startmatrix 0,0,20,20 endmatrix 0,0,40,40 clipped\n"
							"line width 20>40 startcap square join bevel color 1,2,3,4>5,6,7,8\n"));
	morph2_character_def* m = morphOf(movie, 1);
	ASSERT_NE(nullptr, m);
	show(m, 0.5f);
	const swfrt::fill_style& f = m->get_fill_styles()[0];
	EXPECT_EQ(0x41, f.m_type);
	// The scales 20 and 40 are inverted first and averaged after, giving (0.05 + 0.025) / 2 =
	// 0.0375, where inverting the mean scale 30 would give 0.0333.
	EXPECT_NEAR(0.5f * (1.0f / 20 + 1.0f / 40), f.m_bitmap_matrix.m_[0][0], 1e-6);
	int bitmaps = 0;
	for (const DrawCall& c : rh.Calls)
		if (c.Kind == "bitmap")
		{
			++bitmaps;
			EXPECT_EQ(1, c.Wrap);
			EXPECT_EQ(2, c.Bitmap->get_width());
		}
	EXPECT_EQ(1, bitmaps);
	EXPECT_EQ(3, m->get_line_styles()[0].m_color.m_r);
}
