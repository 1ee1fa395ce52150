/*
 * Collects trapezoids into triangle strips and joins these into a single strip for the mesh set. A
 * trapezoid whose top edge equals the last two points of a strip extends it by its bottom edge;
 * otherwise it starts a new strip. Strips therefore hold at least four points, which the joining
 * relies on.
 */
#include "swfrt/render/tri_stripper.h"

#include "swfrt/render/mesh_set.h"

namespace swfrt
{

namespace
{

bool tri_stripper_same(const point& a, const point& b)
{
	return a.m_x == b.m_x && a.m_y == b.m_y;
}

void tri_stripper_append_from(array<point>& out, const array<point>& s, int from)
{
	for (int i = from; i < s.size(); ++i)
		out.push_back(s[i]);
}

} // namespace

bool tri_stripper::continues(int strip, const point& l0, const point& r0) const
{
	const array<point>& s = m_strips[strip];
	return s[s.size() - 2].bitwise_equal(l0) && s[s.size() - 1].bitwise_equal(r0);
}

void tri_stripper::add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1)
{
	if (!l0.bitwise_equal(r0))
	{
		const int count = m_strips.size();
		// The search starts behind the strip used last and wraps round to it: with 5 strips and 2
		// used last, it tries 3, 4, 0, 1, 2.
		for (int pass = 0; pass < 2; ++pass)
		{
			const int from = pass == 0 ? m_last_strip_used + 1 : 0;
			const int to = pass == 0 ? count : m_last_strip_used + 1;
			for (int i = from; i < to; ++i)
			{
				if (!continues(i, l0, r0))
					continue;
				m_strips[i].push_back(l1);
				m_strips[i].push_back(r1);
				m_last_strip_used = i;
				return;
			}
		}
	}
	array<point> run;
	run.reserve(4);
	run.push_back(l0);
	run.push_back(r0);
	run.push_back(l1);
	run.push_back(r1);
	m_strips.push_back(run);
}

void tri_stripper::flush(mesh_set* m, int style) const
{
	if (m_strips.empty())
		return;
	array<point> joined = m_strips[0];
	for (int k = 1; k < m_strips.size(); ++k)
	{
		const array<point>& s = m_strips[k];
		const point last = joined[joined.size() - 1];
		const point prev = joined[joined.size() - 2];
		if (tri_stripper_same(last, s[1]) && tri_stripper_same(prev, s[0]))
			tri_stripper_append_from(joined, s, 2);
		else if (tri_stripper_same(last, s[0]) && tri_stripper_same(prev, s[1]))
		{
			// The shared edge is reversed; repeating prev puts its points in the order of s[0],
			// s[1] at the cost of one flat triangle.
			joined.push_back(prev);
			tri_stripper_append_from(joined, s, 2);
		}
		else
		{
			// Strips without a common edge are bridged by repeating last and s[0], which gives
			// only triangles of no area.
			joined.push_back(last);
			joined.push_back(s[0]);
			tri_stripper_append_from(joined, s, 0);
		}
	}
	m->set_tri_strip(style, joined.begin(), joined.size());
}

} // namespace swfrt
