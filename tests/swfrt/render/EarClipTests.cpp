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
