#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "swfrt/render/ear_clip_triangulate.h"

namespace
{

swfrt::array<float> poly(std::initializer_list<float> xy)
{
	swfrt::array<float> a;
	for (float v : xy)
		a.push_back(v);
	return a;
}

swfrt::array<float> triangulate(std::vector<swfrt::array<float>> paths)
{
	swfrt::array<float> out;
	swfrt::ear_clip_triangulate::compute(&out, static_cast<int>(paths.size()), paths.data());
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

//! A star of n points at random radii from 2,000 to 20,000 around the origin, counter-clockwise,
//! on whole twips; about half its corners are reflex.
swfrt::array<float> star(int n, double* shoelace)
{
	uint32_t seed = 17;
	swfrt::array<float> xy;
	for (int i = 0; i < n; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		const double r = 2000 + 18000.0 * (seed >> 8) / 16777216.0;
		const double a = 2 * M_PI * i / n;
		xy.push_back(static_cast<float>(std::round(r * std::cos(a))));
		xy.push_back(static_cast<float>(std::round(r * std::sin(a))));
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

TEST(EarClip, StarsFrom1kTo16kPointsTryCornersAsNLogNAndLookAtFewReflexPointsEach)
{
	// The star's spikes are needles as long as the star whatever n: one crosses about sqrt(n)
	// cells of any uniform grid, so a corner's test may grow by that much and no more.
	double first_tests = 0, first_visits = 0;
	for (int n : {1000, 4000, 16000})
	{
		double shoelace = 0;
		std::vector<swfrt::array<float>> paths = {star(n, &shoelace)};
		const swfrt::array<float> tris = triangulate(paths);
		EXPECT_EQ(6 * (n - 2), tris.size()) << n;
		EXPECT_NEAR(shoelace, area(tris), shoelace * 1e-6) << n;
		const double tests = static_cast<double>(swfrt::ear_clip_triangulate::get_last_ear_tests());
		const double visits = static_cast<double>(swfrt::ear_clip_triangulate::get_last_reflex_visits());
		if (n == 1000)
		{
			first_tests = tests;
			first_visits = visits;
			continue;
		}
		const double growth = n * std::log2(static_cast<double>(n)) / (1000 * std::log2(1000.0));
		EXPECT_LE(tests / first_tests, 1.5 * growth) << n;
		EXPECT_LE((visits / tests) / (first_visits / first_tests), 1.5 * std::sqrt(n / 1000.0)) << n;
	}
}
