#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "ShapeTestSupport.h"
#include "swfrt/render/tessellation/ear_clip_triangulate.h"
#include "swfrt/render/tessellation/sweep_triangulate.h"

namespace
{

swfrt::array<float> poly(std::initializer_list<float> xy)
{
	swfrt::array<float> a;
	for (float v : xy)
		a.push_back(v);
	return a;
}

//! The work of the last triangulate, whichever way it went.
swfrt::ear_clip_triangulate::work s_last_work = {0, 0, 0};

swfrt::array<float> triangulate(std::vector<swfrt::array<float>> paths)
{
	swfrt::array<float> out;
	s_last_work = swfrt::ear_clip_triangulate::compute(&out, static_cast<int>(paths.size()), paths.data());
	return out;
}

double area(const swfrt::array<float>& tris)
{
	double a = 0;
	for (int i = 0; i + 6 <= tris.size(); i += 6)
		a += std::fabs((tris[i + 2] - tris[i]) * (tris[i + 5] - tris[i + 1]) - (tris[i + 3] - tris[i + 1]) * (tris[i + 4] - tris[i])) * 0.5;
	return a;
}

bool onlyInputVertices(const swfrt::array<float>& tris, const std::vector<swfrt::array<float>>& paths)
{
	std::set<std::pair<float, float>> in;
	for (const auto& p : paths)
		for (int i = 0; i + 1 < p.size(); i += 2)
			in.insert({p[i], p[i + 1]});
	for (int i = 0; i + 1 < tris.size(); i += 2)
		if (!in.count({tris[i], tris[i + 1]}))
			return false;
	return true;
}

} // namespace

TEST(EarClip, SmallPolygonsGiveTheirTrianglesFromInputVerticesOnly)
{
	struct Case
	{
		const char* Name;
		std::vector<swfrt::array<float>> Paths;
		int Values;
		double Area;
	} cases[] = {
		{"triangle", {poly({0, 0, 10, 0, 0, 10})}, 6, 50},
		{"convex quad", {poly({0, 0, 10, 0, 12, 8, 0, 10})}, 12, 100},
		{"square with a hole", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({3, 3, 3, 7, 7, 7, 7, 3})}, -1, 84},
		{"two islands", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({20, 0, 30, 0, 30, 10, 20, 10})}, -1, 200},
		{"touching at a vertex", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({10, 10, 20, 10, 20, 20, 10, 20})}, -1, 200},
		{"concave", {poly({0, 0, 10, 0, 10, 10, 5, 3, 0, 10})}, 18, 65},
		{"two points", {poly({0, 0, 10, 0})}, 0, 0},
		{"flat", {poly({0, 0, 10, 0, 20, 0, 5, 0})}, 0, 0},
		{"empty paths skipped", {swfrt::array<float>(), poly({0, 0, 10, 0, 0, 10}), swfrt::array<float>()}, 6, 50},
		{"clockwise outline", {poly({0, 0, 0, 10, 10, 10, 10, 0})}, 0, 0},
	};
	for (const Case& c : cases)
	{
		const swfrt::array<float> tris = triangulate(c.Paths);
		if (c.Values >= 0)
		{
			EXPECT_EQ(c.Values, tris.size()) << c.Name;
		}
		EXPECT_DOUBLE_EQ(c.Area, area(tris)) << c.Name;
		EXPECT_TRUE(onlyInputVertices(tris, c.Paths)) << c.Name;
	}
}

TEST(EarClip, TheSweepTakesPlainOutlinesAndCoversWhatEarClippingCovers)
{
	struct Case
	{
		const char* Name;
		std::vector<swfrt::array<float>> Paths;
		bool Taken;
	} cases[] = {
		{"triangle", {poly({0, 0, 10, 0, 0, 10})}, true},
		{"convex quad", {poly({0, 0, 10, 0, 12, 8, 0, 10})}, true},
		{"square with a hole", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({3, 3, 3, 7, 7, 7, 7, 3})}, true},
		{"two islands", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({20, 0, 30, 0, 30, 10, 20, 10})}, true},
		{"concave", {poly({0, 0, 10, 0, 10, 10, 5, 3, 0, 10})}, true},
		{"split and merge corners", {poly({0, 0, 4, 3, 8, 0, 12, 3, 16, 0, 16, 10, 12, 7, 8, 10, 4, 7, 0, 10})}, true},
		{"level edges", {poly({0, 0, 5, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10})}, true},
		{"repeated points", {poly({0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0})}, true},
		{"two points", {poly({0, 0, 10, 0})}, true},
		{"touching at a vertex", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({10, 10, 20, 10, 20, 20, 10, 20})}, false},
		{"flat", {poly({0, 0, 10, 0, 20, 0, 5, 0})}, false},
		{"clockwise outline", {poly({0, 0, 0, 10, 10, 10, 10, 0})}, false},
		{"hole running the outline's way", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({3, 3, 7, 3, 7, 7, 3, 7})}, false},
		{"crossing itself", {poly({0, 0, 10, 10, 10, 0, 0, 10})}, false},
		{"a corner on another edge", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({10, 5, 15, 2, 15, 8})}, false},
		{"overlapping islands", {poly({0, 0, 10, 0, 10, 10, 0, 10}), poly({5, 5, 15, 5, 15, 15, 5, 15})}, false},
		{"not finite", {poly({0, 0, 10, 0, std::nanf(""), 10})}, false},
	};
	for (const Case& c : cases)
	{
		swfrt::array<float> swept = poly({1, 2});
		EXPECT_EQ(c.Taken, swfrt::sweep_triangulate::compute(&swept, static_cast<int>(c.Paths.size()), c.Paths.data()).m_done)
			<< c.Name;
		if (!c.Taken)
		{
			EXPECT_EQ(2, swept.size()) << c.Name; // left as it was
			continue;
		}
		EXPECT_EQ(1, swept[0]);
		swfrt::array<float> tris;
		for (int i = 2; i < swept.size(); ++i)
			tris.push_back(swept[i]);
		EXPECT_DOUBLE_EQ(area(triangulate(c.Paths)), area(tris)) << c.Name;
		EXPECT_TRUE(onlyInputVertices(tris, c.Paths)) << c.Name;
		for (int i = 0; i + 6 <= tris.size(); i += 6)
			EXPECT_GT((tris[i + 2] - tris[i]) * (tris[i + 5] - tris[i + 1]) - (tris[i + 3] - tris[i + 1]) * (tris[i + 4] - tris[i]), 0)
				<< c.Name << " triangle " << i / 6;
	}
}

TEST(EarClip, CoordinatesAsFarAsFloatsGoAreTriangulatedAndOnesThatAreNotNumbersRefused)
{
	// A box from -3e38 to 3e38 is wider than the largest float: the grids are sized in double.
	const float big = 3e38f;
	std::vector<swfrt::array<float>> wide = {poly({-big, -big, big, -big, big, big, -big, big, 0, big * 0.5f})};
	EXPECT_EQ(12 + 6, triangulate(wide).size());
	for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
	{
		shapetest::LogLines log;
		std::vector<swfrt::array<float>> paths = {poly({0, 0, 10, 0, 10, bad, 0, 10})};
		EXPECT_EQ(0, triangulate(paths).size());
		EXPECT_EQ(1, log.count("not a number")) << bad;
	}
}

TEST(EarClip, ADebugStepLimitStopsClippingAndHandsBackTheRemainingOutline)
{
	std::vector<swfrt::array<float>> paths = {poly({0, 0, 10, 0, 20, 5, 10, 10, 0, 10})};
	swfrt::array<float> tris, debug;
	swfrt::ear_clip_triangulate::compute(&tris, 1, paths.data(), 1, &debug);
	EXPECT_EQ(6, tris.size());
	EXPECT_EQ(4 * 4, debug.size()); // four vertices left, one segment each
}

TEST(EarClip, ASelfIntersectingOutlineEndsWithFewerTriangles)
{
	std::vector<swfrt::array<float>> paths = {poly({0, 0, 10, 10, 10, 0, 0, 10})};
	const swfrt::array<float> tris = triangulate(paths);
	EXPECT_LE(tris.size(), 12);
	EXPECT_TRUE(onlyInputVertices(tris, paths));
}

namespace
{

//! A star of n points at random radii from 2,000 to 20,000 around the origin, counter-clockwise;
//! about half its corners are reflex. (Rounded to whole twips, one of 32k points and more would
//! cross itself, its inner points lying less than a twip apart.)
swfrt::array<float> star(int n, double* shoelace)
{
	uint32_t seed = 17;
	swfrt::array<float> xy;
	for (int i = 0; i < n; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		const double r = 2000 + 18000.0 * (seed >> 8) / 16777216.0;
		const double a = 2 * M_PI * i / n;
		xy.push_back(static_cast<float>(r * std::cos(a)));
		xy.push_back(static_cast<float>(r * std::sin(a)));
	}
	*shoelace = 0;
	for (int i = 0; i < n; ++i)
	{
		const int j = (i + 1) % n;
		*shoelace += 0.5 * (static_cast<double>(xy[2 * i]) * xy[2 * j + 1] - static_cast<double>(xy[2 * j]) * xy[2 * i + 1]);
	}
	return xy;
}

} // namespace

namespace
{

//! The work of the last triangulation, whichever way it went.
double lastWork()
{
	return static_cast<double>(s_last_work.m_ear_tests + s_last_work.m_reflex_visits + s_last_work.m_sweep_steps);
}

} // namespace

//! The star with every eighth point at the origin: its outline touches itself there n / 8 times.
swfrt::array<float> touchingStar(int n, double* shoelace)
{
	swfrt::array<float> xy = star(n, shoelace);
	for (int i = 0; i < n; i += 8)
		xy[2 * i] = xy[2 * i + 1] = 0.0f;
	*shoelace = 0;
	for (int i = 0; i < n; ++i)
	{
		const int j = (i + 1) % n;
		*shoelace += 0.5 * (static_cast<double>(xy[2 * i]) * xy[2 * j + 1] - static_cast<double>(xy[2 * j]) * xy[2 * i + 1]);
	}
	return xy;
}

TEST(EarClip, StarsFrom1kTo64kPointsCostAtMostNLogNSteps)
{
	// The star's spikes are needles as long as the star: an ear cut across them spans
	// about sqrt(n) cells of any grid, which the sweep does not care about. Touching itself
	// does not keep a star from the sweep.
	const struct
	{
		const char* Name;
		swfrt::array<float> (*Make)(int n, double* shoelace);
	} kinds[] = {{"plain", star}, {"touching", touchingStar}};
	for (const auto& kind : kinds)
	{
		double first = 0;
		for (int n : {1000, 8000, 64000})
		{
			double shoelace = 0;
			std::vector<swfrt::array<float>> paths = {kind.Make(n, &shoelace)};
			const swfrt::array<float> tris = triangulate(paths);
			EXPECT_EQ(6 * (n - 2), tris.size()) << kind.Name << " " << n;
			EXPECT_NEAR(shoelace, area(tris), shoelace * 1e-6) << kind.Name << " " << n;
			EXPECT_TRUE(onlyInputVertices(tris, paths)) << kind.Name << " " << n;
			const double perNLogN = lastWork() / (n * std::log2(static_cast<double>(n)));
			if (n == 1000)
				first = perNLogN;
			EXPECT_LE(perNLogN, 1.25 * first) << kind.Name << " " << n;
		}
	}
}

TEST(EarClip, LargeOutlinesWithHolesAreCutWithoutBridges)
{
	// A 4,000-point star around a 10 x 10 grid of square holes inside its inner radius.
	double shoelace = 0;
	std::vector<swfrt::array<float>> paths = {star(4000, &shoelace)};
	for (int i = 0; i < 10; ++i)
		for (int j = 0; j < 10; ++j)
		{
			const float x = -1200.0f + 250.0f * i, y = -1200.0f + 250.0f * j;
			paths.push_back(poly({x, y, x, y + 100, x + 100, y + 100, x + 100, y}));
		}
	const swfrt::array<float> tris = triangulate(paths);
	EXPECT_EQ(0, s_last_work.m_ear_tests);
	EXPECT_EQ(6 * (4000 + 4 * 100 + 2 * 100 - 2), tris.size());
	EXPECT_NEAR(shoelace - 100 * 100 * 100, area(tris), shoelace * 1e-6);
	EXPECT_TRUE(onlyInputVertices(tris, paths));
}

TEST(EarClip, LargeOutlinesThatTouchAreSweptAtTheirPointsParted)
{
	// Two circles of 2,000 points, the second's point at angle pi on the first's at angle 0.
	swfrt::array<float> left, right;
	for (int i = 0; i < 2000; ++i)
	{
		const double a = 2 * M_PI * i / 2000;
		left.push_back(i == 0 ? 10000.0f : static_cast<float>(10000 * std::cos(a)));
		left.push_back(i == 0 ? 0.0f : static_cast<float>(10000 * std::sin(a)));
		right.push_back(i == 1000 ? 10000.0f : static_cast<float>(20000 + 10000 * std::cos(a)));
		right.push_back(i == 1000 ? 0.0f : static_cast<float>(10000 * std::sin(a)));
	}
	std::vector<swfrt::array<float>> paths = {left, right};
	const swfrt::array<float> tris = triangulate(paths);
	EXPECT_EQ(0, s_last_work.m_ear_tests);
	EXPECT_GT(s_last_work.m_sweep_steps, 0);
	const double circle = 0.5 * 2000 * 1e8 * std::sin(2 * M_PI / 2000);
	EXPECT_NEAR(2 * circle, area(tris), circle * 1e-5);
	EXPECT_TRUE(onlyInputVertices(tris, paths));
}

TEST(EarClip, ManyIslandsMeetingAtOnePointAreAllFilled)
{
	// Sixty triangles round the origin, each its own path with its corner there three times:
	// with the bridges about 300 vertices stack on the origin, most of them reflex points.
	std::vector<swfrt::array<float>> paths;
	double want = 0;
	for (int i = 0; i < 60; ++i)
	{
		const double a = 2 * M_PI * i / 60, b = 2 * M_PI * (i + 0.5) / 60;
		paths.push_back(poly({0, 0, 0, 0, 0, 0, static_cast<float>(std::round(1000 * std::cos(a))), static_cast<float>(std::round(1000 * std::sin(a))),
			static_cast<float>(std::round(1000 * std::cos(b))), static_cast<float>(std::round(1000 * std::sin(b)))}));
		want += 0.5 * std::fabs((paths.back()[6] * paths.back()[9] - paths.back()[7] * paths.back()[8]));
	}
	const swfrt::array<float> tris = triangulate(paths);
	EXPECT_NEAR(want, area(tris), want * 1e-9);
	EXPECT_TRUE(onlyInputVertices(tris, paths));
}
