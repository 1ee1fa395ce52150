#include "swfrt/render/tessellation/touch_separation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "swfrt/render/tessellation/sweep_triangulate.h"

namespace swfrt
{
namespace touch_separation
{

namespace
{


//! A point's place: its path and its index there.
struct point_ref
{
	int m_path;
	int m_index;
};

uint64_t point_key(float x, float y)
{
	uint32_t bx = 0, by = 0;
	std::memcpy(&bx, &x, sizeof bx);
	std::memcpy(&by, &y, sizeof by);
	return static_cast<uint64_t>(bx) << 32 | by;
}

//! How far the copies of a shared point move, against the shortest edge that meets there.
const double k_part = 1.0 / 256;

//! The neighbours of the point at r in its path: the points before and after it.
void neighbours(const array<float>& path, const point_ref& r, double* px, double* py, double* nx, double* ny)
{
	const int n = path.size() / 2;
	const int prev = (r.m_index + n - 1) % n, next = (r.m_index + 1) % n;
	*px = path[2 * prev];
	*py = path[2 * prev + 1];
	*nx = path[2 * next];
	*ny = path[2 * next + 1];
}

//! Moves every copy of one shared point (the group) into its own wedge: the filled side left of
//! its outgoing edge, up to the next edge that comes in to the point, turning the other way
//! round. The wedges of different copies never overlap, so the parted outlines cross nowhere.
//! False when an edge has no length or a move is lost to float rounding.
bool part_group(const array<float> paths[], const point_ref* group, int count, std::vector<array<float> >& parted,
	std::unordered_map<uint64_t, uint64_t>& original)
{
	const double vx = paths[group[0].m_path][2 * group[0].m_index];
	const double vy = paths[group[0].m_path][2 * group[0].m_index + 1];
	std::vector<double> incoming;
	std::vector<double> outgoing;
	double shortest = HUGE_VAL;
	for (int k = 0; k < count; ++k)
	{
		double px, py, nx, ny;
		neighbours(paths[group[k].m_path], group[k], &px, &py, &nx, &ny);
		const double l1 = std::hypot(px - vx, py - vy), l2 = std::hypot(nx - vx, ny - vy);
		if (!(l1 > 0) || !(l2 > 0))
			return false;
		shortest = std::min(shortest, std::min(l1, l2));
		incoming.push_back(std::atan2(py - vy, px - vx));
		outgoing.push_back(std::atan2(ny - vy, nx - vx));
	}
	std::vector<double> sorted(incoming);
	std::sort(sorted.begin(), sorted.end());
	const double step = k_part * shortest;
	for (int k = 0; k < count; ++k)
	{
		// The first incoming edge counter-clockwise from the outgoing one, a whole turn at most.
		auto next = std::upper_bound(sorted.begin(), sorted.end(), outgoing[k]);
		const double bound = next == sorted.end() ? sorted.front() + 2 * M_PI : *next;
		const double wedge = bound - outgoing[k];
		const double angle = outgoing[k] + (wedge > 0 ? wedge : 2 * M_PI) / 2;
		const float x = static_cast<float>(vx + step * std::cos(angle));
		const float y = static_cast<float>(vy + step * std::sin(angle));
		if (x == static_cast<float>(vx) && y == static_cast<float>(vy))
			return false;
		parted[group[k].m_path][2 * group[k].m_index] = x;
		parted[group[k].m_path][2 * group[k].m_index + 1] = y;
		original[point_key(x, y)] = point_key(static_cast<float>(vx), static_cast<float>(vy));
	}
	return true;
}

} // namespace

sweep_triangulate::outcome compute(array<float>* result, int path_count, const array<float> paths[])
{
	if (!result || path_count <= 0 || !paths)
		return {false, 0};
	std::vector<point_ref> order;
	for (int p = 0; p < path_count; ++p)
		for (int k = 0; k < paths[p].size() / 2; ++k)
			order.push_back(point_ref{p, k});
	const auto x_of = [&](const point_ref& r) { return paths[r.m_path][2 * r.m_index]; };
	const auto y_of = [&](const point_ref& r) { return paths[r.m_path][2 * r.m_index + 1]; };
	std::sort(order.begin(), order.end(), [&](const point_ref& a, const point_ref& b) {
		return x_of(a) < x_of(b) || (x_of(a) == x_of(b) && y_of(a) < y_of(b));
	});
	std::vector<array<float> > parted(paths, paths + path_count);
	std::unordered_map<uint64_t, uint64_t> original;
	for (size_t i = 0; i < order.size();)
	{
		size_t j = i + 1;
		while (j < order.size() && x_of(order[j]) == x_of(order[i]) && y_of(order[j]) == y_of(order[i]))
			++j;
		if (j - i > 1 && !part_group(paths, &order[i], static_cast<int>(j - i), parted, original))
			return {false, 0};
		i = j;
	}
	if (original.empty())
		return {false, 0};
	array<float> swept;
	const sweep_triangulate::outcome swept_out = sweep_triangulate::compute(&swept, path_count, parted.data());
	if (!swept_out.m_done || !result->reserve(result->size() + swept.size()))
		return {false, swept_out.m_steps};
	for (int i = 0; i + 1 < swept.size(); i += 2)
	{
		const auto found = original.find(point_key(swept[i], swept[i + 1]));
		if (found == original.end())
		{
			result->push_back(swept[i]);
			result->push_back(swept[i + 1]);
			continue;
		}
		const uint32_t bx = static_cast<uint32_t>(found->second >> 32), by = static_cast<uint32_t>(found->second);
		float x = 0, y = 0;
		std::memcpy(&x, &bx, sizeof x);
		std::memcpy(&y, &by, sizeof y);
		result->push_back(x);
		result->push_back(y);
	}
	return {true, swept_out.m_steps};
}

} // namespace touch_separation
} // namespace swfrt
