#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/render/tesselate.h"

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
