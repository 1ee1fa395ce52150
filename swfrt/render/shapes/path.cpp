/*
 * Keeps a run of outline edges, tests points against it and feeds it to either tessellator. The
 * edges form a chain: each starts where the one before ended, the first at the path's own start
 * point. The hit test follows that chain and counts crossings; tessellation replays it between a
 * begin and an end call.
 */
#include "swfrt/render/shapes/path.h"

#include <cmath>

#include "swfrt/render/tessellation/tesselate.h"
#include "swfrt/render/tessellation/tesselate_new.h"

namespace swfrt
{

namespace
{

// Both sides are multiplied by y1 - y0 to avoid a division, so the comparison turns round when y
// decreases. The start's y is excluded and the end's included: a joint of two edges running the
// same way counts once, and a horizontal edge never counts.
int path_straight_crossings(float x, float y, float x0, float y0, float x1, float y1)
{
	const float lhs = x * (y1 - y0);
	const float rhs = (x1 - x0) * (y - y0) + x0 * (y1 - y0);
	if (y0 < y && y <= y1)
		return lhs < rhs ? 1 : 0;
	if (y1 <= y && y < y0)
		return lhs > rhs ? 1 : 0;
	return 0;
}

int path_root_crossing(float x, float t, float x0, float cx, float x1)
{
	if (t < 0.0f || t >= 1.0f)
		return 0;
	return x < x0 + 2.0f * (cx - x0) * t + (x1 + x0 - 2.0f * cx) * t * t ? 1 : 0;
}

int path_curve_crossings(float x, float y, float x0, float y0, const edge& e)
{
	const float cx = e.m_cx, cy = e.m_cy, x1 = e.m_ax, y1 = e.m_ay;
	if ((y0 < y && y1 < y && cy < y) || (y0 > y && y1 > y && cy > y) || (x0 < x && x1 < x && cx < x))
		return 0;
	const float a = y1 + y0 - 2.0f * cy;
	const float b = 2.0f * (cy - y0);
	const float d = b * b - 4.0f * a * (y0 - y);
	if (d < 0.0f)
		return 0;
	const float s = std::sqrt(d);
	// q adds terms of equal sign, so no digits cancel; the roots are q / a and (y0 - y) / q. With
	// y0 0, cy 1, y1 2 and y 1, a is 0, q is -2 and t is 0.5.
	const float q = b < 0.0f ? -0.5f * (b - s) : -0.5f * (b + s);
	int crossings = 0;
	if (a != 0.0f)
		crossings += path_root_crossing(x, q / a, x0, cx, x1);
	if (q != 0.0f)
		crossings += path_root_crossing(x, (y0 - y) / q, x0, cx, x1);
	return crossings;
}

} // namespace

path::path() : m_fill0(0), m_fill1(0), m_line(0), m_ax(0), m_ay(0), m_new_shape(false) {}

path::path(float ax, float ay, int fill0, int fill1, int line)
	: m_fill0(fill0), m_fill1(fill1), m_line(line), m_ax(ax), m_ay(ay), m_new_shape(false)
{
}

void path::reset(float ax, float ay, int fill0, int fill1, int line)
{
	m_ax = ax;
	m_ay = ay;
	m_fill0 = fill0;
	m_fill1 = fill1;
	m_line = line;
	m_edges.resize(0);
}

bool path::point_test(float x, float y) const
{
	if (m_edges.empty() || m_fill0 < 0)
		return false;
	int crossings = 0;
	float x0 = m_ax, y0 = m_ay;
	for (const edge& e : m_edges)
	{
		if (e.is_straight())
			crossings += path_straight_crossings(x, y, x0, y0, e.m_ax, e.m_ay);
		else
			crossings += path_curve_crossings(x, y, x0, y0, e);
		x0 = e.m_ax;
		y0 = e.m_ay;
	}
	return (crossings & 1) != 0;
}

void path::tesselate() const
{
	// Style 1 becomes index 0, and 0 becomes -1, none.
	swfrt::tesselate::begin_path(m_fill0 - 1, m_fill1 - 1, m_line - 1, m_ax, m_ay);
	for (const edge& e : m_edges)
		e.tesselate_curve();
	swfrt::tesselate::end_path();
}

void path::tesselate_new() const
{
	swfrt::tesselate_new::begin_path(m_fill0 - 1, m_fill1 - 1, m_line - 1, m_ax, m_ay);
	for (const edge& e : m_edges)
		e.tesselate_curve_new();
	swfrt::tesselate_new::end_path();
}

} // namespace swfrt
