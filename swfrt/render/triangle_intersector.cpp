/*
 * Computes unions and intersections of triangles by letting a tesselator count windings. A pair of
 * triangles goes through one accepter that returns a strip. Triangle lists take two passes in run:
 * the first turns them into outlines under the winding rule wanted, the second drops needless
 * corners and fills the outlines with triangles again. The accepters live as long as the object
 * and are used again for each call.
 */
#include "swfrt/render/triangle_intersector.h"

#include <cmath>

#include "swfrt/render/tesselator_accepter.h"

namespace swfrt
{

namespace
{

float triangle_orientation(const point t[3])
{
	// Twice the signed area; only the sign and zero matter here. The points (0,0), (1,0), (0,1)
	// give -1, and the reverse order gives 1.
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
	// The cross product is the distance of b from the line times the length of ac, so the
	// tolerance grows with the length: for ac of 1000, b may be off by 0.01.
	return std::fabs(abx * acy - aby * acx) <= 1e-5 * (acx * acx + acy * acy);
}

} // namespace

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
	// The overlap must count two windings. Triangles turning opposite ways would give 1 - 1 = 0
	// there, so b is then fed backwards.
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
			// A triangle without area has no direction to put right and covers nothing.
			if (orientation == 0)
				continue;
			outlines->begin_contour();
			for (int i = 0; i < 3; ++i)
			{
				// All triangles are fed in one direction, so overlaps add up instead of
				// cancelling: any nonzero count is the union, two or more the common part.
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
		// A loop ends where the next begins, and the last one at the end of the points.
		const int count = (k + 1 < loops.size() ? loops[k + 1] : outlines->m_points.size()) - first;
		const array<point>& pts = outlines->m_points;
		m_fill->begin_contour();
		// Starts at the loop's last point, the neighbour before the first. Later it is the last
		// corner kept, so dropped points do not serve as a reference.
		int kept = first + count - 1;
		for (int i = 0; i < count; ++i)
		{
			const point& b = pts[first + i];
			const point& c = pts[first + (i + 1) % count];
			// A loop of three points is left whole, since losing one would leave no area.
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
		// Indices count from their chunk's first point: index 5 in a chunk starting at point 100
		// means point 105.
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

// Triangles overlapping within one list would also count twice, so each list should be free of
// overlaps, as the output of unite is.
void triangle_intersector::intersect(const array<point>& a, const array<point>& b, array<point>* out)
{
	const array<point>* lists[] = {&a, &b};
	run(m_common, lists, 2, out);
}

} // namespace swfrt
