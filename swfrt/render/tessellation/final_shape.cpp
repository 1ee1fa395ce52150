/*
 * Collects the outline of one style, links its pieces into longer runs and submits them to the
 * tesselator, then copies the output into a mesh_set. A path arrives as begin_run, then add_point
 * or add_curve calls, then end_run, which moves m_current into m_contours. flush submits the
 * contours and empties them, so the same object can collect the next group of paths.
 */
#include "swfrt/render/tessellation/final_shape.h"

#include <utility>

#include "swfrt/base/log.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/tessellation/tesselator_accepter.h"

namespace swfrt
{

namespace
{

// The comparison is exact: ends that differ in the last bit neither join nor close a run.
bool final_same(const point& a, const point& b)
{
	return a.m_x == b.m_x && a.m_y == b.m_y;
}

bool final_closed(const array<point>& run)
{
	return run.size() > 0 && final_same(run[0], run.back());
}

array<point> final_reversed(const array<point>& run)
{
	array<point> out;
	out.reserve(run.size());
	for (int i = run.size() - 1; i >= 0; --i)
		out.push_back(run[i]);
	return out;
}

void final_append(array<point>& to, const array<point>& from, int first, int end)
{
	for (int i = first; i < end; ++i)
		to.push_back(from[i]);
}

} // namespace

final_shape::final_shape(bool is_line, int style, curve_flattener* curves)
	: m_is_line(is_line), m_style(style), m_curves(*curves)
{
}

void final_shape::begin_run(const point& p)
{
	m_current.resize(0);
	add_point(p);
}

void final_shape::add_point(const point& p)
{
	m_current.push_back(p);
	m_last = p;
}

void final_shape::add_curve(const point& start, const point& control, const point& end)
{
	m_curves.flatten(start, control, end, [this](const point& p) { add_point(p); });
}

//! Joins the current run to the first run that shares an end point with it.
bool final_shape::join_fill_run()
{
	// The run must not be empty, since cur[n - 1] is read unchecked. Each case below keeps one
	// copy of the shared point, and the search stops at the first match.
	const array<point>& cur = m_current;
	const int n = cur.size();
	for (segment& c : m_contours)
	{
		array<point>& run = c.m_points;
		if (run.empty())
			continue;
		if (final_same(run[0], cur[n - 1]))
		{
			array<point> joined;
			final_append(joined, cur, 0, n - 1);
			final_append(joined, run, 0, run.size());
			run = std::move(joined);
			return true;
		}
		if (final_same(run.back(), cur[n - 1]))
		{
			// Both runs end at the same point, so cur is reversed and its first point skipped: A B
			// and C B give A B C. Direction does not matter to an odd-winding fill.
			const array<point> rev = final_reversed(cur);
			final_append(run, rev, 1, rev.size());
			return true;
		}
		if (final_same(run.back(), cur[0]))
		{
			run.pop_back();
			final_append(run, cur, 0, n);
			return true;
		}
		if (final_same(run[0], cur[0]))
		{
			array<point> joined = final_reversed(cur);
			joined.pop_back();
			final_append(joined, run, 0, run.size());
			run = std::move(joined);
			return true;
		}
	}
	return false;
}

void final_shape::end_run()
{
	// The emptiness test comes first because join_fill_run reads both ends of the run.
	if (!m_current.empty() && (m_is_line || !join_fill_run()))
	{
		segment s;
		s.m_points = m_current;
		m_contours.push_back(std::move(s));
	}
	m_current.resize(0);
}

int final_shape::submission_size() const
{
	int n = 0;
	for (const segment& s : m_contours)
		n += s.m_points.size();
	return n;
}

void final_shape::store_result(mesh_set* set, tesselator_accepter* accepter) const
{
	if (accepter->m_boundary_only)
	{
		// The outline's points were kept as one line strip.
		for (const point& p : accepter->m_vertices)
			accepter->m_points.push_back(p);
		if (accepter->m_points.size() > 1)
			set->add_line_strip(m_style, accepter->m_points.begin(), accepter->m_points.size());
		return;
	}
	if (accepter->m_points.empty())
		return;
	if (accepter->m_use_strips)
	{
		set->set_tri_strip(m_style, accepter->m_points.begin(), accepter->m_points.size());
		return;
	}
	mesh* m = set->get_mutable_mesh(m_style);
	if (!m)
		return;
	const array<mesh::list_chunk>& chunks = accepter->m_chunks;
	// A chunk ends where the next one starts, and the last ends with the arrays. With first points
	// 0 and 300 and 450 points in all, the chunks hold points 0 to 299 and 300 to 449.
	for (int c = 0; c < chunks.size(); ++c)
	{
		const bool last = c + 1 == chunks.size();
		const int first_point = chunks[c].m_first_point;
		const int end_point = last ? accepter->m_points.size() : chunks[c + 1].m_first_point;
		const int first_index = chunks[c].m_first_index;
		const int end_index = last ? accepter->m_indices.size() : chunks[c + 1].m_first_index;
		array<float> coords;
		coords.reserve(2 * (end_point - first_point));
		for (int i = first_point; i < end_point; ++i)
		{
			coords.push_back(accepter->m_points[i].m_x);
			coords.push_back(accepter->m_points[i].m_y);
		}
		m->set_triangles(coords.begin(), coords.size(), accepter->m_indices.begin() + first_index,
			end_index - first_index);
	}
}

void final_shape::flush(mesh_set* set, tesselator_accepter* accepter)
{
	if (submission_size() > tesselator_accepter::k_max_pool_records)
	{
		log_error("tesselator: style %d has %d outline points, more than %d; not filled\n", m_style,
			submission_size(), tesselator_accepter::k_max_pool_records);
		m_contours.resize(0);
		return;
	}
	accepter->begin_polygon();
	if (accepter->m_boundary_only)
		accepter->set_outline_vertices();
	accepter->begin_contour();
	for (const segment& s : m_contours)
	{
		const bool closed = final_closed(s.m_points);
		// A closed fill run omits its repeated last point, while a stroke keeps it so the strip
		// returns to its start: A B C A submits three vertices as a fill and four as a line.
		const int count = closed && !m_is_line ? s.m_points.size() - 1 : s.m_points.size();
		for (int i = 0; i < count; ++i)
			accepter->add_vertex(s.m_points[i].m_x, s.m_points[i].m_y);
		if (closed)
		{
			accepter->end_contour();
			accepter->begin_contour();
		}
	}
	accepter->end_contour();
	accepter->end_polygon();
	store_result(set, accepter);
	// The accepter is shared between styles and the outline branch of store_result appends to
	// m_points, so this style's points are dropped here.
	accepter->m_points.resize(0);
	m_contours.resize(0);
}

} // namespace swfrt
