/*
 * Feeds runs of edges to the path joiner and checks what comes out, using an accepter that records
 * calls instead of drawing. Each test opens a shape, hands over runs that carry a left fill, a
 * right fill and a line style, and closes the shape, after which the recorded triangles and strips
 * are compared with areas worked out by hand. The joiner keeps its state between free-function
 * calls, so the begin, feed and end order matters. The last test also bounds the join steps, so
 * the cost stays linear in the number of runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShapeBuilders.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/tessellation/mesh_accepter.h"
#include "swfrt/render/tessellation/tesselate_new.h"

using namespace shapetest;
namespace joining = swfrt::tesselate_new;

namespace
{

struct TriangleRecorder : joining::mesh_accepter
{
	struct List
	{
		int Style;
		int Count;
		std::vector<float> Coords;
	};
	void begin_triangles(int style, int count) override { Lists.push_back({style, count, {}}); }
	void accept_triangles(const float coords[], int vertex_count) override
	{
		// Replaces the coordinates of the list opened last, so begin_triangles has to come first.
		// Two floats a vertex: 6 vertices fill 12 entries.
		Lists.back().Coords.assign(coords, coords + 2 * vertex_count);
	}
	void end_triangles() override { ++Ended; }
	void accept_line_strip(int style, const swfrt::point[], int count) override { Strips.push_back({style, count}); }
	void end_shape() override { ++Shapes; }

	// Sums half the absolute cross product of each triangle, six floats at a time. Winding does
	// not matter, and overlapping triangles add up instead of cancelling, so a doubly covered
	// region shows as too large an area.
	double area(int style) const
	{
		double a = 0;
		for (const List& l : Lists)
			if (l.Style == style)
				for (std::size_t i = 0; i + 6 <= l.Coords.size(); i += 6)
					a += std::fabs((l.Coords[i + 2] - l.Coords[i]) * (l.Coords[i + 5] - l.Coords[i + 1])
							 - (l.Coords[i + 3] - l.Coords[i + 1]) * (l.Coords[i + 4] - l.Coords[i]))
						* 0.5;
		return a;
	}
	std::vector<List> Lists;
	std::vector<std::pair<int, int>> Strips;
	int Ended = 0;
	int Shapes = 0;
};

// Needs at least one point, which starts the path; each further pair adds an edge.
void feed(int left, int right, int line, std::vector<float> xy)
{
	joining::begin_path(left, right, line, xy[0], xy[1]);
	for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
		joining::add_line_segment(xy[i], xy[i + 1]);
	joining::end_path();
}

} // namespace

TEST(PolygonJoining, ARectangleOfFourLeftFilledPathsBecomesTwoTriangles)
{
	TriangleRecorder r;
	joining::begin_shape(&r, 1.0f);
	feed(0, -1, -1, {0, 0, 0, 10});
	feed(0, -1, -1, {0, 10, 10, 10});
	feed(0, -1, -1, {10, 10, 10, 0});
	feed(0, -1, -1, {10, 0, 0, 0});
	joining::end_shape();
	ASSERT_EQ(1u, r.Lists.size());
	EXPECT_EQ(0, r.Lists[0].Style);
	EXPECT_EQ(2, r.Lists[0].Count);
	EXPECT_DOUBLE_EQ(100.0, r.area(0));
	EXPECT_EQ(1, r.Ended);
	EXPECT_EQ(1, r.Shapes);
}

TEST(PolygonJoining, ARunWithFillsOnBothSidesFeedsBothStyles)
{
	TriangleRecorder r;
	joining::begin_shape(&r, 1.0f);
	// Square A on the left (style 0 inside, clockwise on screen), square B on the right (style 1);
	// the shared edge carries style 1 on its left and style 0 on its right.
	feed(-1, 0, -1, {0, 0, 10, 0});
	// B's own run goes from (10,0) round to (10,10), so this edge taken backwards is what closes
	// B's ring.
	feed(1, 0, -1, {10, 0, 10, 10});
	feed(-1, 0, -1, {10, 10, 0, 10, 0, 0});
	feed(-1, 1, -1, {10, 0, 20, 0, 20, 10, 10, 10});
	joining::end_shape();
	EXPECT_DOUBLE_EQ(100.0, r.area(0));
	EXPECT_DOUBLE_EQ(100.0, r.area(1));
}

TEST(PolygonJoining, RunsThatNeverCloseAreNotFilledButTheirLinesStillCome)
{
	TriangleRecorder r;
	joining::begin_shape(&r, 1.0f);
	feed(-1, 0, 0, {0, 0, 10, 0, 10, 10});
	// Neither end of this run meets an end of the first, so style 0 gets no closed ring.
	feed(-1, 0, 0, {20, 20, 0, 10});
	joining::end_shape();
	EXPECT_TRUE(r.Lists.empty());
	EXPECT_EQ(2u, r.Strips.size());
	EXPECT_EQ(1, r.Shapes);
}

TEST(PolygonJoining, AnOutlineAndItsHoleAreTriangulatedInOneCall)
{
	TriangleRecorder r;
	swfrt::shape_character_def s;
	addSolidFill(&s, 1, 2, 3);
	addRect(&s, 0, 0, 100, 100, 1);
	// The hole takes 50 x 50 from 100 x 100, leaving 7500; a filled hole would give more.
	addPolygon(&s, {25, 25, 25, 75, 75, 75, 75, 25}, 0, 1, 0);
	s.tesselate_new(0.0f, &r);
	ASSERT_EQ(1u, r.Lists.size());
	EXPECT_DOUBLE_EQ(7500.0, r.area(0));
}

TEST(PolygonJoining, RunsMeetThroughTheirEndsInStepsThatGrowLinearly)
{
	// A circle of n one-edge runs handed over backwards, so that each run's successor is the
	// last one left, and the same circle split among one style per run: one ring and n
	// triangle lists.
	for (int n : {1000, 8000})
	{
		std::vector<float> xy;
		for (int i = 0; i <= n; ++i)
		{
			// The modulo gives the last point the angle 0 exactly, so it equals the first bit for
			// bit; sin(2 * M_PI) is not quite zero.
			const double a = 2 * M_PI * (i % n) / n;
			xy.push_back(static_cast<float>(10000 * std::cos(a)));
			xy.push_back(static_cast<float>(10000 * std::sin(a)));
		}
		// Area of the inscribed polygon: n triangles of half the squared radius, 1e8, times the
		// sine of the angle.
		const double circle = 0.5 * n * 1e8 * std::sin(2 * M_PI / n);
		TriangleRecorder r;
		joining::begin_shape(&r, 1.0f);
		for (int i = n - 1; i >= 0; --i)
			feed(-1, 0, -1, {xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]});
		const joining::shape_work ring = joining::end_shape();
		ASSERT_EQ(1u, r.Lists.size()) << n;
		EXPECT_EQ(n - 2, r.Lists[0].Count) << n;
		EXPECT_NEAR(circle, r.area(0), circle * 1e-6) << n;
		// A search through all remaining runs would take about n * n / 2 steps: 32 million for
		// 8000, against the 16000 allowed.
		EXPECT_LE(ring.m_join_steps, 2 * n) << n;

		TriangleRecorder styles;
		joining::begin_shape(&styles, 1.0f);
		// Each run is a closed wedge from the centre with a style of its own.
		for (int i = 0; i < n; ++i)
			feed(-1, i, -1, {0, 0, xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], 0, 0});
		const joining::shape_work lists = joining::end_shape();
		ASSERT_EQ(static_cast<std::size_t>(n), styles.Lists.size()) << n;
		for (int i = 0; i < n; i += n / 4)
			EXPECT_EQ(i, styles.Lists[i].Style) << n;
		EXPECT_NEAR(circle, styles.area(-1) + [&] {
			double a = 0;
			for (int i = 0; i < n; ++i)
				a += styles.area(i);
			return a;
		}(), circle * 1e-6) << n;
		EXPECT_LE(lists.m_join_steps, 2 * n) << n;
	}
}
