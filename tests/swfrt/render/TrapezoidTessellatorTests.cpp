#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/tessellation/execute_tesselate.h"
#include "swfrt/render/tessellation/tesselate.h"
#include "swfrt/render/tessellation/tesselate_new.h"
#include "swfrt/render/tessellation/trapezoid_sweep.h"
#include "swfrt/render/tessellation/tri_stripper.h"

using namespace shapetest;
namespace tess = swfrt::tesselate;

namespace
{

struct TrapezoidRecorder : tess::trapezoid_accepter
{
	struct Trap
	{
		int Style;
		tess::trapezoid T;
	};
	void accept_trapezoid(int style, const tess::trapezoid& tr) override { Traps.push_back({style, tr}); }
	void accept_line_strip(int style, const swfrt::point coords[], int count) override
	{
		Strips.push_back({style, std::vector<swfrt::point>(coords, coords + count)});
	}
	double area() const
	{
		double a = 0;
		for (const Trap& t : Traps)
			a += 0.5 * ((t.T.m_rx0 - t.T.m_lx0) + (t.T.m_rx1 - t.T.m_lx1)) * (t.T.m_y1 - t.T.m_y0);
		return a;
	}
	std::vector<Trap> Traps;
	std::vector<std::pair<int, std::vector<swfrt::point>>> Strips;
};

//! One path through the points with the given 0-based styles.
void feedPath(int left, int right, int line, const std::vector<float>& xy)
{
	tess::begin_path(left, right, line, xy[0], xy[1]);
	for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
		tess::add_line_segment(xy[i], xy[i + 1]);
	tess::end_path();
}

} // namespace

TEST(TrapezoidTessellator, PathsWithoutFillsGiveOnlyLineStripsAndASinglePointGivesNone)
{
	TrapezoidRecorder r;
	tess::begin_shape(&r, 1.0f);
	feedPath(-1, -1, 0, {0, 0, 100, 0, 100, 100});
	feedPath(-1, -1, 1, {5, 5});
	tess::end_shape();
	EXPECT_TRUE(r.Traps.empty());
	ASSERT_EQ(1u, r.Strips.size());
	EXPECT_EQ(3u, r.Strips[0].second.size());
}

TEST(TrapezoidTessellator, MirroredSegmentsCancelSoTheTrapezoidReachesTheNextSegment)
{
	TrapezoidRecorder r;
	tess::begin_shape(&r, 1.0f);
	// Two squares drawn clockwise side by side share the edge x = 50 in opposite directions.
	feedPath(-1, 0, -1, {0, 0, 50, 0, 50, 100, 0, 100, 0, 0});
	feedPath(-1, 0, -1, {50, 0, 100, 0, 100, 100, 50, 100, 50, 0});
	tess::end_shape();
	ASSERT_EQ(1u, r.Traps.size());
	EXPECT_EQ(0, r.Traps[0].T.m_lx0);
	EXPECT_EQ(100, r.Traps[0].T.m_rx0);
	EXPECT_DOUBLE_EQ(10000.0, r.area());
}

TEST(TrapezoidTessellator, TheLeftmostSegmentChoosesWhichSideCarriesTheStyles)
{
	struct Case
	{
		int Left, Right;
		std::size_t Traps;
	} cases[] = {
		{-1, 0, 1}, // the leftmost segment has only a right style: right styles are in charge
		{0, -1, 1}, // left styles in charge
		{-2, 0, 0}, // -2 (a reader's "none") does not switch sides, and the left side is empty
	};
	for (const Case& c : cases)
	{
		TrapezoidRecorder r;
		tess::begin_shape(&r, 1.0f);
		feedPath(c.Left, c.Right, -1, {0, 0, 0, 100, 100, 100, 100, 0, 0, 0});
		tess::end_shape();
		EXPECT_EQ(c.Traps, r.Traps.size()) << c.Left << "," << c.Right;
	}
}

TEST(TrapezoidTessellator, CrossingSegmentsSplitWhereTheyCrossAndHorizontalsBoundNothing)
{
	TrapezoidRecorder r;
	tess::begin_shape(&r, 1.0f);
	// A bow tie: its two diagonals cross at (50, 50).
	feedPath(-1, 0, -1, {0, 0, 100, 100, 100, 0, 0, 100, 0, 0});
	tess::end_shape();
	ASSERT_FALSE(r.Traps.empty());
	EXPECT_EQ(1, tess::get_last_shape_work().m_crossings);
	for (const TrapezoidRecorder::Trap& t : r.Traps)
	{
		EXPECT_TRUE(t.T.m_y1 <= 50 || t.T.m_y0 >= 50) << t.T.m_y0 << " to " << t.T.m_y1;
		EXPECT_LT(t.T.m_y0, t.T.m_y1);
		EXPECT_LE(t.T.m_lx0, t.T.m_rx0);
		EXPECT_LE(t.T.m_lx1, t.T.m_rx1);
	}
}

TEST(TrapezoidTessellator, CurvesFlattenWithinTheToleranceAndAnUnusableToleranceBecomesOne)
{
	struct Case
	{
		float Tolerance;
		bool Logged;
	} cases[] = {{1.0f, false}, {0.0f, false}, {-3.0f, false}, {std::numeric_limits<float>::infinity(), true},
		{std::numeric_limits<float>::quiet_NaN(), false}};
	for (const Case& c : cases)
	{
		LogLines log;
		TrapezoidRecorder r;
		tess::begin_shape(&r, c.Tolerance);
		tess::begin_path(-1, -1, 0, 0, 0);
		tess::add_curve_segment(1000, 0, 1000, 1000);
		tess::add_curve_segment(0, 1000, 0, 1000); // control on the anchor: one straight segment
		tess::end_path();
		tess::end_shape();
		ASSERT_EQ(1u, r.Strips.size());
		// Deviation 250 halves to under 1 after five levels: 32 segments, then the straight one.
		EXPECT_EQ(34u, r.Strips[0].second.size()) << c.Tolerance;
		EXPECT_EQ(c.Logged, log.contains("not finite")) << c.Tolerance;
	}
}

TEST(TrapezoidTessellator, ATinyToleranceOnAHugeCurveStillEnds)
{
	TrapezoidRecorder r;
	tess::begin_shape(&r, 1e-30f);
	tess::begin_path(-1, 0, 0, 0, 0);
	tess::add_curve_segment(1e9f, 0, 1e9f, 1e9f);
	tess::add_line_segment(0, 0);
	tess::end_path();
	tess::end_shape();
	ASSERT_EQ(1u, r.Strips.size());
	EXPECT_LE(r.Strips[0].second.size(), (1u << tess::k_max_curve_depth) + 2);
	EXPECT_GT(r.Strips[0].second.size(), 1000u);
	EXPECT_FALSE(r.Traps.empty());
}

TEST(TrapezoidTessellator, ARectangleWithAHoleCoversTheRingOnly)
{
	TrapezoidRecorder r;
	tess::begin_shape(&r, 1.0f);
	feedPath(-1, 0, -1, {0, 0, 100, 0, 100, 100, 0, 100, 0, 0});
	feedPath(-1, 0, -1, {25, 25, 25, 75, 75, 75, 75, 25, 25, 25}); // counter-clockwise: a hole
	tess::end_shape();
	EXPECT_DOUBLE_EQ(10000.0 - 2500.0, r.area());
}

namespace
{

//! Columns 40 twips wide every 80 twips leftwards, each starting 20 twips lower and all reaching
//! one floor: slab k holds k + 1 columns, met from right to left of the order their runs began.
void feedStaircase(int steps)
{
	const float floor = static_cast<float>(steps * 20 + 20);
	for (int i = 0; i < steps; ++i)
	{
		const float x = static_cast<float>((steps - 1 - i) * 80), top = static_cast<float>(i * 20);
		feedPath(-1, 0, -1, {x, top, x + 40, top, x + 40, floor, x, floor, x, top});
	}
}

//! Hands every trapezoid to one strip builder, as the mesh set does, and counts its search.
struct JoiningRecorder : tess::trapezoid_accepter
{
	void accept_trapezoid(int, const tess::trapezoid& t) override
	{
		++Trapezoids;
		Stripper.add_trapezoid(swfrt::point(t.m_lx0, t.m_y0), swfrt::point(t.m_rx0, t.m_y0), swfrt::point(t.m_lx1, t.m_y1),
			swfrt::point(t.m_rx1, t.m_y1));
	}
	void accept_line_strip(int, const swfrt::point[], int) override {}
	void drop_trapezoids() override { Dropped = true; }
	swfrt::tri_stripper Stripper;
	long long Trapezoids = 0;
	bool Dropped = false;
};

} // namespace

TEST(TrapezoidTessellator, JoiningAStaircaseLooksAtAFixedNumberOfRunsPerTrapezoid)
{
	for (int steps : {100, 200, 400, 800})
	{
		JoiningRecorder r;
		tess::begin_shape(&r, 1.0f);
		feedStaircase(steps);
		tess::end_shape();
		// Every column is one trapezoid and one run from its top to the floor.
		EXPECT_EQ(steps, r.Trapezoids) << steps;
		EXPECT_EQ(steps, r.Stripper.m_strips.size()) << steps;
		EXPECT_LE(r.Stripper.get_visits(), r.Trapezoids) << steps;
		EXPECT_FALSE(tess::get_last_shape_work().m_refused) << steps;
	}
}

namespace
{

//! Point i of a star polygon through n points of a circle, stepping k points each time: every
//! edge crosses 2 (k - 1) others.
swfrt::point starPoint(int n, int k, int i)
{
	const double a = 2 * M_PI * static_cast<double>((static_cast<long long>(i) * k) % n) / n;
	return swfrt::point(static_cast<float>(100000 * std::cos(a)), static_cast<float>(100000 * std::sin(a)));
}

//! That star's edges as segments pointing down.
std::vector<tess::fill_segment> crossingStar(int n, int k)
{
	std::vector<tess::fill_segment> segments;
	for (int i = 0; i < n; ++i)
	{
		tess::fill_segment s = {starPoint(n, k, i), starPoint(n, k, i + 1), -1, 0};
		if (s.m_end.m_y < s.m_begin.m_y)
			s = {s.m_end, s.m_begin, 0, -1};
		segments.push_back(s);
	}
	return segments;
}

} // namespace

TEST(TrapezoidSweep, ASweepPastItsBudgetStopsWithinOneEvent)
{
	const int n = 201;
	const std::vector<tess::fill_segment> star = crossingStar(n, (n - 1) / 2);
	const long long crossings = static_cast<long long>(n) * ((n - 1) / 2 - 1);
	const struct
	{
		const char* Name;
		tess::trapezoid_sweep::budget Budget;
		bool Finished;
	} cases[] = {
		{"the shape budget", {tess::k_max_shape_pieces, tess::k_max_shape_crossings, tess::k_max_shape_visits}, true},
		{"5,000 pieces", {5000, tess::k_max_shape_crossings, tess::k_max_shape_visits}, false},
		{"1,000 crossings", {tess::k_max_shape_pieces, 1000, tess::k_max_shape_visits}, false},
		{"20,000 visits", {tess::k_max_shape_pieces, tess::k_max_shape_crossings, 20000}, false}};
	for (const auto& c : cases)
	{
		JoiningRecorder r;
		tess::trapezoid_sweep sweep;
		EXPECT_EQ(c.Finished, sweep.run(star.data(), static_cast<int>(star.size()), c.Budget, &r)) << c.Name;
		const tess::trapezoid_sweep::work& work = sweep.get_work();
		EXPECT_EQ(work.m_trapezoids, r.Trapezoids) << c.Name;
		if (c.Finished)
		{
			// Every pair of edges that cross is split once.
			EXPECT_EQ(crossings, work.m_crossings) << c.Name;
			continue;
		}
		EXPECT_LT(work.m_crossings, crossings) << c.Name;
		EXPECT_LE(work.m_trapezoids + work.m_crossings, c.Budget.m_max_pieces + 4LL * n) << c.Name;
		EXPECT_LE(work.m_crossings, c.Budget.m_max_crossings + n) << c.Name;
		EXPECT_LE(work.m_visits, c.Budget.m_max_visits + 200LL * n) << c.Name;
	}
}

TEST(TrapezoidTessellator, AShapePastItsBudgetIsRefusedWithOneLogLine)
{
	{
		// A star of 401 points crosses itself 79,799 times (one within the budget: the sweep's test).
		const int n = 401, k = 200;
		LogLines log;
		JoiningRecorder r;
		tess::begin_shape(&r, 1.0f);
		tess::begin_path(-1, 0, -1, starPoint(n, k, 0).m_x, starPoint(n, k, 0).m_y);
		for (int i = 1; i <= n; ++i)
			tess::add_line_segment(starPoint(n, k, i).m_x, starPoint(n, k, i).m_y);
		tess::end_path();
		tess::end_shape();
		const tess::shape_work& work = tess::get_last_shape_work();
		EXPECT_TRUE(work.m_refused);
		EXPECT_TRUE(r.Dropped);
		EXPECT_EQ(1, log.count("shape refused"));
		EXPECT_EQ(1, log.count("crossings"));
		EXPECT_LE(work.m_crossings, tess::k_max_shape_crossings + n);
	}
	// Too many segments are refused before the sweep.
	LogLines log;
	JoiningRecorder r;
	tess::begin_shape(&r, 1.0f);
	tess::begin_path(-1, 0, -1, 0, 0);
	for (int i = 1; i <= tess::k_max_shape_segments; ++i)
		tess::add_line_segment(static_cast<float>(i % 2), static_cast<float>(i));
	tess::add_line_segment(0, 0);
	tess::end_path();
	tess::end_shape();
	EXPECT_TRUE(tess::get_last_shape_work().m_refused);
	EXPECT_EQ(0, tess::get_last_shape_work().m_edge_visits);
	EXPECT_EQ(0, r.Trapezoids);
	EXPECT_EQ(1, log.count("shape refused"));
}

TEST(TrapezoidTessellator, CurvePointsOfOneShapeStopAtTheBudgetWithOneLogLine)
{
	// 1,000 humps 60,000 twips wide at a display scale of 100: over half a million points unbounded.
	const struct
	{
		int Humps;
		float Tolerance;
		bool Bounded;
	} cases[] = {{10, 20.0f, false}, {1000, 0.2f, true}};
	for (const auto& c : cases)
	{
		LogLines log;
		TrapezoidRecorder r;
		tess::begin_shape(&r, c.Tolerance);
		tess::begin_path(-1, -1, 0, 0, 0);
		for (int h = 0; h < c.Humps; ++h)
			tess::add_curve_segment(60000.0f * h + 30000.0f, 60000.0f, 60000.0f * (h + 1), 0);
		tess::end_path();
		tess::end_shape();
		const int points = tess::get_last_shape_work().m_curve_points;
		ASSERT_EQ(1u, r.Strips.size());
		EXPECT_EQ(static_cast<std::size_t>(points) + 1, r.Strips[0].second.size());
		if (c.Bounded)
		{
			EXPECT_LE(points, tess::k_max_curve_points + c.Humps);
			EXPECT_EQ(1, log.count("curve points in one shape"));
		}
		else
		{
			EXPECT_LT(points, tess::k_max_curve_points);
			EXPECT_EQ(0, log.count("curve points in one shape"));
		}
	}
}


//! Counts the line points a tessellator of polygons sends.
struct LinePointCounter : swfrt::tesselate_new::mesh_accepter
{
	void begin_triangles(int, int) override {}
	void accept_triangles(const float*, int) override {}
	void end_triangles() override {}
	void accept_line_strip(int, const swfrt::point*, int count) override { Points += count; }
	void end_shape() override {}
	long Points = 0;
};

TEST(TrapezoidTessellator, ThePartsOfOneShapeShareItsCurvePointBudget)
{
	// 40 parts after records of new styles, 10 humps 60,000 twips wide each, drawn at a display
	// scale of 100: some 200,000 points if each part had a budget of its own.
	std::string text = "shape id 1 type 2 rect 0,600000,0,60000\nline width 20 color 0,0,0\n";
	const int k_parts = 40, k_humps = 10;
	for (int part = 0; part < k_parts; ++part)
	{
		if (part > 0)
			text += "style newstyles\nline width 20 color 0,0,0\n";
		text += "style move 0,0 line 1\n";
		for (int h = 0; h < k_humps; ++h)
			text += "curve 30000,60000,30000,-60000\n";
	}
	auto movie = movieOf("parts_budget", text + "endshape");
	auto* shape = swfrt::cast_to<swfrt::shape_character_def>(movie->get_character_def(1));
	ASSERT_NE(nullptr, shape);
	const long k_bound = tess::k_max_curve_points + k_parts * (k_humps + 1);
	{
		LogLines log;
		TrapezoidRecorder r;
		shape->tesselate(0.2f, &r);
		long points = 0;
		for (const auto& strip : r.Strips)
			points += static_cast<long>(strip.second.size());
		EXPECT_LE(points, k_bound) << "trapezoids";
		EXPECT_EQ(1, log.count("curve points in one shape")) << "trapezoids";
	}
	{
		LogLines log;
		LinePointCounter counter;
		shape->tesselate_new(0.2f, &counter);
		EXPECT_LE(counter.Points, k_bound) << "polygons";
		EXPECT_EQ(1, log.count("curve points in one shape")) << "polygons";
	}
	{
		LogLines log;
		swfrt::mesh_set m;
		swfrt::execute_tesselate(&m, shape, 0.2f);
		long points = 0;
		for (int layer = 0; layer < m.get_layer_count(); ++layer)
			for (const auto* strip : m.get_layer(layer).m_line_strips)
				points += strip->m_coords.size() / 2;
		EXPECT_LE(points, k_bound) << "GLU";
		EXPECT_EQ(1, log.count("curve points in one shape")) << "GLU";
	}
}

namespace
{

//! Teeth 20 twips wide every 40 hanging from a bar, each ending at its own depth: every tooth
//! tip is an event while all the teeth are active.
void feedComb(int teeth)
{
	std::vector<float> xy = {0, 0};
	for (int t = 0; t < teeth; ++t)
	{
		const float x = static_cast<float>(t * 40);
		const float depth = static_cast<float>(100000 + 7 * t);
		xy.insert(xy.end(), {x + 20, 0, x + 20, depth, x + 40, depth, x + 40, 0});
	}
	xy.insert(xy.end(), {static_cast<float>(teeth * 40 + 20), -100, 0, -100, 0, 0});
	feedPath(-1, 0, -1, xy);
}

double combArea(int teeth)
{
	double a = (teeth * 40.0 + 20.0) * 100.0;
	for (int t = 0; t < teeth; ++t)
		a += 20.0 * (100000 + 7 * t);
	return a;
}

double staircaseArea(int steps)
{
	double a = 0;
	for (int i = 0; i < steps; ++i)
		a += 40.0 * (steps * 20 + 20 - i * 20);
	return a;
}

struct Growth
{
	long long Trapezoids;
	long long Triangles;
	long long Visits;
	double Area;
};

Growth sweep(void (*feed)(int), int n)
{
	struct Both : JoiningRecorder
	{
		void accept_trapezoid(int style, const tess::trapezoid& t) override
		{
			JoiningRecorder::accept_trapezoid(style, t);
			Area += 0.5 * ((t.m_rx0 - t.m_lx0) + (t.m_rx1 - t.m_lx1)) * (t.m_y1 - t.m_y0);
		}
		double Area = 0;
	} r;
	tess::begin_shape(&r, 1.0f);
	feed(n);
	tess::end_shape();
	long long triangles = 0;
	for (int i = 0; i < r.Stripper.m_strips.size(); ++i)
		triangles += r.Stripper.m_strips[i].size() - 2;
	EXPECT_FALSE(tess::get_last_shape_work().m_refused);
	return {r.Trapezoids, triangles, tess::get_last_shape_work().m_edge_visits, r.Area};
}

} // namespace

TEST(TrapezoidTessellator, CombsAndStaircasesGrowLinearlyInTrapezoidsTrianglesAndVisits)
{
	const struct
	{
		const char* Name;
		void (*Feed)(int);
		double (*Area)(int);
		int N;
	} cases[] = {{"comb", feedComb, combArea, 1000}, {"staircase", feedStaircase, staircaseArea, 1000}};
	for (const auto& c : cases)
	{
		const Growth small = sweep(c.Feed, c.N);
		const Growth large = sweep(c.Feed, 4 * c.N);
		EXPECT_NEAR(c.Area(c.N), small.Area, 1e-6 * c.Area(c.N)) << c.Name;
		EXPECT_NEAR(c.Area(4 * c.N), large.Area, 1e-6 * c.Area(4 * c.N)) << c.Name;
		// Four times the teeth or steps: four times the output, and the work grows as n log n.
		EXPECT_LE(small.Trapezoids, 3LL * c.N) << c.Name;
		EXPECT_LE(large.Trapezoids, 4 * small.Trapezoids + 4) << c.Name;
		EXPECT_LE(large.Triangles, 4 * small.Triangles + 8) << c.Name;
		const double log_growth = std::log2(4.0 * c.N) / std::log2(static_cast<double>(c.N));
		EXPECT_LE(static_cast<double>(large.Visits), 4.0 * log_growth * 1.1 * static_cast<double>(small.Visits))
			<< c.Name << ": " << small.Visits << " then " << large.Visits;
	}
}
