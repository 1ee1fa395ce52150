#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/render/tesselate.h"
#include "swfrt/render/tri_stripper.h"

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

TEST(TrapezoidTessellator, CrossingNeighboursSwapTheirLowerEndsAndHorizontalsBoundNothing)
{
	TrapezoidRecorder r;
	tess::begin_shape(&r, 1.0f);
	// A bow tie: its two diagonals cross at (50, 50).
	feedPath(-1, 0, -1, {0, 0, 100, 100, 100, 0, 0, 100, 0, 0});
	tess::end_shape();
	ASSERT_FALSE(r.Traps.empty());
	for (const TrapezoidRecorder::Trap& t : r.Traps)
	{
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
		// Every column is one run from its top to the floor.
		EXPECT_EQ(static_cast<long long>(steps) * (steps + 1) / 2, r.Trapezoids) << steps;
		EXPECT_EQ(steps, r.Stripper.m_strips.size()) << steps;
		EXPECT_LE(r.Stripper.get_visits(), r.Trapezoids) << steps;
		EXPECT_FALSE(tess::get_last_shape_work().m_refused) << steps;
	}
}

TEST(TrapezoidTessellator, AShapePastItsBudgetIsRefusedWithOneLogLineAndBoundedWork)
{
	const struct
	{
		const char* Name;
		int Steps;
		bool Refused;
	} cases[] = {{"1,000 steps", 1000, false}, {"2,000 steps", 2000, true}, {"8,000 steps", 8000, true}};
	for (const auto& c : cases)
	{
		LogLines log;
		JoiningRecorder r;
		tess::begin_shape(&r, 1.0f);
		feedStaircase(c.Steps);
		tess::end_shape();
		const tess::shape_work& work = tess::get_last_shape_work();
		EXPECT_EQ(c.Refused, work.m_refused) << c.Name;
		EXPECT_EQ(c.Refused, r.Dropped) << c.Name;
		EXPECT_EQ(c.Refused ? 1 : 0, log.count("shape refused")) << c.Name;
		// The slabs stop within one slab of the budget.
		EXPECT_LE(work.m_slab_pieces, tess::k_max_slab_pieces + c.Steps) << c.Name;
	}
	// Too many segments are refused before any slab is cut.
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
	EXPECT_EQ(0, tess::get_last_shape_work().m_slab_pieces);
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
