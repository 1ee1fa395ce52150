/*
 * Finds common or united areas of triangles, through GLU's winding rules or by direct clipping.
 * process turns two triangles into a strip in one pass, while unite and intersect share run, which
 * gets outlines from the accepter it is given and then fills them with m_fill. The rule of each
 * accepter decides which area is kept, so contours must be wound alike before they go in.
 * clip_pairs and the pair counts use no accepter.
 */
#include "swfrt/render/tessellation/triangle_intersector.h"

#include <cmath>

#include "swfrt/render/tessellation/tesselator_accepter.h"

namespace swfrt
{

namespace
{

// Twice the area, signed: (0,0), (1,0), (0,1) gives -1 and the reverse order gives 1; corners on
// one line give 0.
float triangle_orientation(const point t[3])
{
	return (t[1].m_y - t[0].m_y) * (t[2].m_x - t[0].m_x) - (t[1].m_x - t[0].m_x) * (t[2].m_y - t[0].m_y);
}

tesselator_accepter* make_accepter(bool use_strips, tesselator_accepter::winding_rule rule)
{
	return new (swf::MEMHINT_DEFAULT) tesselator_accepter(use_strips, false, rule);
}

tesselator_accepter* make_outline_accepter(tesselator_accepter::winding_rule rule)
{
	tesselator_accepter* a = make_accepter(false, rule);
	if (a)
		a->set_glu_contours();
	return a;
}

//! Whether b lies on the line from a to c, up to float rounding: the points where GLU cut an
//! outline at an inner edge, which add corners and no shape.
bool triangle_intersector_straight(const point& a, const point& b, const point& c)
{
	const double abx = static_cast<double>(b.m_x) - a.m_x, aby = static_cast<double>(b.m_y) - a.m_y;
	const double acx = static_cast<double>(c.m_x) - a.m_x, acy = static_cast<double>(c.m_y) - a.m_y;
	// The cross product is b's distance from the line times the length of ac, so this allows a
	// distance of 1e-5 of that length, 0.001 for a length of 100. When a and c coincide both sides
	// are zero and b counts as straight.
	return std::fabs(abx * acy - aby * acx) <= 1e-5 * (acx * acx + acy * acy);
}

struct triangle_bounds
{
	float x0, y0, x1, y1;
};

triangle_bounds bounds_of(const point* t)
{
	triangle_bounds b = {t[0].m_x, t[0].m_y, t[0].m_x, t[0].m_y};
	for (int i = 1; i < 3; ++i)
	{
		b.x0 = std::fmin(b.x0, t[i].m_x);
		b.y0 = std::fmin(b.y0, t[i].m_y);
		b.x1 = std::fmax(b.x1, t[i].m_x);
		b.y1 = std::fmax(b.y1, t[i].m_y);
	}
	return b;
}

bool bounds_meet(const triangle_bounds& a, const triangle_bounds& b)
{
	return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

//! The part of the convex polygon poly (n points) on the left of the line from a to b, or on
//! its right when sign is -1; at most n + 1 points.
int clip_by_edge(const point* poly, int n, const point& a, const point& b, float sign, point* out)
{
	int m = 0;
	for (int i = 0; i < n; ++i)
	{
		const point& p = poly[i];
		const point& q = poly[(i + 1) % n];
		const float dp = sign * ((b.m_x - a.m_x) * (p.m_y - a.m_y) - (b.m_y - a.m_y) * (p.m_x - a.m_x));
		const float dq = sign * ((b.m_x - a.m_x) * (q.m_y - a.m_y) - (b.m_y - a.m_y) * (q.m_x - a.m_x));
		if (dp >= 0)
			out[m++] = p;
		// p and q lie on different sides, so the cut point is added: dp 3 and dq -1 give t = 0.75.
		// A point on the line counts as inside.
		if ((dp >= 0) != (dq >= 0) && dp != dq)
		{
			const float t = dp / (dp - dq);
			out[m++] = point(p.m_x + t * (q.m_x - p.m_x), p.m_y + t * (q.m_y - p.m_y));
		}
	}
	return m;
}

} // namespace

void triangle_intersector::clip_pairs(const array<point>& a, const array<point>& b, array<point>* out)
{
	// out is emptied before the lists are read, so it must be neither a nor b.
	out->resize(0);
	for (int i = 0; i + 2 < a.size(); i += 3)
	{
		const triangle_bounds ab = bounds_of(&a[i]);
		for (int j = 0; j + 2 < b.size(); j += 3)
		{
			const point* clip = &b[j];
			const float orientation = triangle_orientation(clip);
			if (orientation == 0 || !bounds_meet(ab, bounds_of(clip)))
				continue;
			// A triangle cut by three lines keeps at most six corners.
			point poly[9];
			point next[9];
			int n = 3;
			for (int k = 0; k < 3; ++k)
				poly[k] = a[i + k];
			// A positive orientation has its inside where clip_by_edge's product is negative,
			// hence the -1.
			const float sign = orientation > 0 ? -1.0f : 1.0f;
			for (int e = 0; e < 3 && n >= 3; ++e)
			{
				n = clip_by_edge(poly, n, clip[e], clip[(e + 1) % 3], sign, next);
				for (int k = 0; k < n; ++k)
					poly[k] = next[k];
			}
			// The piece is convex, so a fan from its first corner covers it; six corners give four
			// triangles, fewer than three give none.
			for (int k = 1; k + 1 < n; ++k)
			{
				out->push_back(poly[0]);
				out->push_back(poly[k]);
				out->push_back(poly[k + 1]);
			}
		}
	}
}

long triangle_intersector::overlapping_pairs(const array<point>& tris, long limit)
{
	// Each pair of one list is met twice, as (i, j) and (j, i), so the limit is doubled and the
	// count halved.
	return overlapping_pairs(tris, tris, 2 * limit) / 2;
}

long triangle_intersector::overlapping_pairs(const array<point>& a, const array<point>& b, long limit)
{
	// Looking costs too: past k_pairs_looked_at pairs the count is taken as the limit.
	long pairs = 0;
	long looked_at = 0;
	for (int i = 0; i + 2 < a.size() && pairs < limit; i += 3)
	{
		const triangle_bounds bi = bounds_of(&a[i]);
		for (int j = 0; j + 2 < b.size() && pairs < limit; j += 3)
		{
			if (++looked_at > k_pairs_looked_at)
				return limit;
			pairs += &a == &b && i == j ? 0 : bounds_meet(bi, bounds_of(&b[j]));
		}
	}
	return pairs;
}

// With contours wound alike, ABS_GEQ_TWO keeps what at least two of them cover and NONZERO what at
// least one covers.
triangle_intersector::triangle_intersector()
	: m_accepter(make_accepter(true, tesselator_accepter::WINDING_ABS_GEQ_TWO)),
	  m_union(make_outline_accepter(tesselator_accepter::WINDING_NONZERO)),
	  m_common(make_outline_accepter(tesselator_accepter::WINDING_ABS_GEQ_TWO)),
	  m_fill(make_accepter(false, tesselator_accepter::WINDING_NONZERO))
{
}

triangle_intersector::~triangle_intersector()
{
	delete m_accepter;
	delete m_union;
	delete m_common;
	delete m_fill;
}

void triangle_intersector::process(const point a[3], const point b[3], array<point>* out)
{
	out->resize(0);
	if (!m_accepter)
		return;
	m_accepter->begin_polygon();
	m_accepter->begin_contour();
	for (int i = 0; i < 3; ++i)
		m_accepter->add_vertex(a[i].m_x, a[i].m_y);
	m_accepter->end_contour();
	m_accepter->begin_contour();
	// Opposite windings would sum to 0 in the overlap instead of 2 or -2, and the rule would keep
	// nothing there.
	const bool reverse = triangle_orientation(a) * triangle_orientation(b) < 0;
	for (int i = 0; i < 3; ++i)
	{
		const point& p = b[reverse ? 2 - i : i];
		m_accepter->add_vertex(p.m_x, p.m_y);
	}
	m_accepter->end_contour();
	m_accepter->end_polygon();
	*out = m_accepter->m_points;
	m_accepter->m_points.resize(0);
}

void triangle_intersector::run(tesselator_accepter* outlines, const array<point>* lists[], int list_count,
	array<point>* out)
{
	out->resize(0);
	if (!outlines || !m_fill)
		return;
	outlines->begin_polygon();
	for (int l = 0; l < list_count; ++l)
	{
		const array<point>& tris = *lists[l];
		for (int t = 0; t + 2 < tris.size(); t += 3)
		{
			const float orientation = triangle_orientation(&tris[t]);
			if (orientation == 0)
				continue;
			outlines->begin_contour();
			for (int i = 0; i < 3; ++i)
			{
				// Reversing the negative ones winds all contours alike, so overlaps add up instead
				// of cancelling.
				const point& p = tris[t + (orientation > 0 ? i : 2 - i)];
				outlines->add_vertex(p.m_x, p.m_y);
			}
			outlines->end_contour();
		}
	}
	outlines->end_polygon();
	// The outlines keep GLU's orientation: outer ones one way, holes the other.
	m_fill->begin_polygon();
	const array<int>& loops = outlines->m_loops;
	for (int k = 0; k < loops.size(); ++k)
	{
		const int first = loops[k];
		// loops holds where each outline starts: with starts 0 and 4 and 7 points in all, the
		// counts are 4 and 3.
		const int count = (k + 1 < loops.size() ? loops[k + 1] : outlines->m_points.size()) - first;
		const array<point>& pts = outlines->m_points;
		m_fill->begin_contour();
		int kept = first + count - 1;
		for (int i = 0; i < count; ++i)
		{
			const point& b = pts[first + i];
			const point& c = pts[first + (i + 1) % count];
			// b is tested from the last kept corner, beginning with the outline's last point,
			// rather than from a point just dropped. Outlines of three points pass whole.
			if (count > 3 && triangle_intersector_straight(pts[kept], b, c))
				continue;
			m_fill->add_vertex(b.m_x, b.m_y);
			kept = first + i;
		}
		m_fill->end_contour();
	}
	m_fill->end_polygon();
	const array<mesh::list_chunk>& chunks = m_fill->m_chunks;
	for (int c = 0; c < chunks.size(); ++c)
	{
		const int end = c + 1 < chunks.size() ? chunks[c + 1].m_first_index : m_fill->m_indices.size();
		// The indices count from the first point of their own chunk.
		for (int i = chunks[c].m_first_index; i < end; ++i)
			out->push_back(m_fill->m_points[chunks[c].m_first_point + m_fill->m_indices[i]]);
	}
	out->resize(out->size() / 3 * 3);
}

void triangle_intersector::unite(const array<point>& in, array<point>* out)
{
	const array<point>* lists[] = {&in};
	run(m_union, lists, 1, out);
}

void triangle_intersector::intersect(const array<point>& a, const array<point>& b, array<point>* out)
{
	// A point in both areas is wound twice as long as neither list overlaps itself; an overlap
	// within a alone would pass as common area too.
	const array<point>* lists[] = {&a, &b};
	run(m_common, lists, 2, out);
}

} // namespace swfrt
