/*
 * Checks how a shape definition caches its meshes by scale, and how it answers point tests,
 * computes bounds and copies. Most cases draw one curved shape at chosen scales through drawAt,
 * then compare the number and tolerance of the cached sets with the strips the recording handler
 * received.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/render/shapes/mesh_set.h"

using namespace shapetest;
using swfrt::shape_character_def;

namespace
{

//! A unit-ish shape with a curve, so that tolerances matter.
void makeCurvedShape(shape_character_def* s)
{
	addSolidFill(s, 255, 0, 0);
	swfrt::path p(0, 0, 0, 1, 0);
	p.m_edges.push_back(swfrt::edge(1000, 0, 1000, 0));
	// The curve reaches x = 1250 at y = 500, halfway to its control point, so it bulges past the
	// computed bound, which ends at 1000.
	p.m_edges.push_back(swfrt::edge(1500, 500, 1000, 1000));
	p.m_edges.push_back(swfrt::edge(0, 1000, 0, 1000));
	p.m_edges.push_back(swfrt::edge(0, 0, 0, 0));
	s->m_paths.push_back(p);
	fitBound(s);
}

swfrt::matrix scaled(float k)
{
	swfrt::matrix m;
	m.m_[0][0] = m.m_[1][1] = k;
	return m;
}

void drawAt(shape_character_def& s, float k)
{
	s.display(scaled(k), swfrt::cxform::identity, 1.0f, s.m_fill_styles, s.m_line_styles);
}

} // namespace

TEST(ShapeDisplay, ASetBuiltAtScaleOneServesFromOneOverTwoPointTwoFiveUpToFourThirds)
{
	RecordingRenderHandler rh;
	shape_character_def s;
	makeCurvedShape(&s);
	drawAt(s, 1.0f);
	ASSERT_EQ(1, s.get_cached_mesh_count());
	EXPECT_FLOAT_EQ(15.0f, s.get_cached_mesh(0)->get_error_tolerance());
	// The lower limit itself is still served by the first set; the upper limit, 4/3, is not and
	// adds a second one below.
	for (float k : {1.0f / 2.25f, 0.7f, 1.3f})
	{
		drawAt(s, k);
		EXPECT_EQ(1, s.get_cached_mesh_count()) << k;
	}
	drawAt(s, 4.0f / 3.0f);
	EXPECT_EQ(2, s.get_cached_mesh_count());
	EXPECT_GT(s.get_cached_mesh(0)->get_error_tolerance(), s.get_cached_mesh(1)->get_error_tolerance());
	// One strip per draw, cached or not: 1 + 3 + 1.
	EXPECT_EQ(5, rh.count("strip"));
}

TEST(ShapeDisplay, DrawingAtScaleTwoAfterOneBuildsASecondFinerSet)
{
	RecordingRenderHandler rh;
	shape_character_def s;
	makeCurvedShape(&s);
	drawAt(s, 1.0f);
	drawAt(s, 2.0f);
	ASSERT_EQ(2, s.get_cached_mesh_count());
	EXPECT_FLOAT_EQ(7.5f, s.get_cached_mesh(1)->get_error_tolerance());
	// Going back to scale 1 finds the coarser set still cached, so the count stays at two.
	drawAt(s, 1.0f);
	EXPECT_EQ(2, s.get_cached_mesh_count());
}

TEST(ShapeDisplay, AnimatedScalesKeepTheCacheBounded)
{
	RecordingRenderHandler rh;
	shape_character_def s;
	makeCurvedShape(&s);
	// Exponents run from -6 to 13, scales of about 0.09 to 195, and the sweep runs twice. Each
	// upward step of 1.5 exceeds the 4/3 that one set can serve, which puts pressure on the limit.
	for (int i = 0; i < 40; ++i)
		drawAt(s, std::pow(1.5f, static_cast<float>(i % 20 - 6)));
	EXPECT_LE(s.get_cached_mesh_count(), shape_character_def::k_max_cached_meshes);
	EXPECT_EQ(40, rh.count("strip"));
	// Sets stay sorted from coarse to fine, with no two of equal tolerance.
	for (int i = 1; i < s.get_cached_mesh_count(); ++i)
		EXPECT_GT(s.get_cached_mesh(i - 1)->get_error_tolerance(), s.get_cached_mesh(i)->get_error_tolerance());
}

TEST(ShapeDisplay, AZeroScaleDrawsNothingAndBuildsNothing)
{
	RecordingRenderHandler rh;
	shape_character_def s;
	makeCurvedShape(&s);
	drawAt(s, 0.0f);
	drawAt(s, 0.0000001f);
	EXPECT_EQ(0, s.get_cached_mesh_count());
	EXPECT_TRUE(rh.Calls.empty());
}

TEST(ShapeDisplay, PointTestCountsAVertexAtTheTestHeightOnceAndSkipsPathsWithoutALeftFill)
{
	shape_character_def s;
	addSolidFill(&s, 255, 0, 0);
	// A diamond whose left and right corners lie at y = 50.
	addPolygon(&s, {50, 0, 100, 50, 50, 100, 0, 50}, 1, 0, 0);
	fitBound(&s);
	struct Case
	{
		// At y = 50 a horizontal ray from (50, 50) passes through a corner where two edges meet;
		// counting both would make the crossings even and the point outside. (5, 5) lies in the
		// bound but off the diamond.
		float x, y;
		bool inside;
	} cases[] = {{50, 50, true}, {10, 50, true}, {-1, 50, false}, {99, 50, true}, {50, 1, true}, {5, 5, false},
		{50, 101, false}};
	for (const Case& c : cases)
		EXPECT_EQ(c.inside, s.point_test_local(c.x, c.y)) << c.x << "," << c.y;
	// The outline still surrounds (50, 50), so the false result comes from the fill index alone.
	s.m_paths[0].m_fill0 = -1;
	EXPECT_FALSE(s.point_test_local(50, 50));
}

TEST(ShapeDisplay, PointTestFollowsCurvedEdges)
{
	shape_character_def s;
	makeCurvedShape(&s);
	s.m_paths[0].m_fill0 = 1;
	s.m_bound.m_x_max = 1500; // the file's bound covers the curve
	// At y = 500 the curve is at x = 1250, so 1200 is inside; at y = 100 it is at 1090, so the
	// same x is outside.
	EXPECT_TRUE(s.point_test_local(1200, 500));
	EXPECT_FALSE(s.point_test_local(1200, 100));
	EXPECT_TRUE(s.point_test_local(500, 500));
}

TEST(ShapeDisplay, BoundsComeFromStartPointsAndAnchorsOnly)
{
	shape_character_def s;
	makeCurvedShape(&s);
	swfrt::rect r;
	s.compute_bound(&r);
	EXPECT_EQ(0, r.m_x_min);
	EXPECT_EQ(1000, r.m_x_max); // the control point at 1500 is not counted
	EXPECT_EQ(1000, r.m_y_max);
}

TEST(ShapeDisplay, CopyingAShapeTakesItsStylesAndPathsButNotItsCache)
{
	RecordingRenderHandler rh;
	shape_character_def a, b;
	makeCurvedShape(&a);
	drawAt(a, 1.0f);
	b = a;
	EXPECT_EQ(1, b.m_fill_styles.size());
	EXPECT_EQ(4, b.m_paths[0].m_edges.size());
	EXPECT_EQ(0, b.get_cached_mesh_count());
	a.flush_cache();
	EXPECT_EQ(0, a.get_cached_mesh_count());
}
