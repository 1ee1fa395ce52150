/*
 * Gathers a shape's paths as runs of points in module state, flattening curves as they arrive.
 * Strokes go to the accepter at end_path, before any run is reversed or merged. Fills wait for
 * end_shape, which puts each fill style on the right of its run, links runs of equal style into
 * closed loops and triangulates them style by style. Runs that never close are not filled.
 */
#include "swfrt/render/tesselate_new.h"

#include <utility>

#include "swfrt/base/array.h"
#include "swfrt/base/finite.h"
#include "swfrt/base/log.h"
#include "swfrt/render/curve_flattener.h"
#include "swfrt/render/ear_clip_triangulate.h"

namespace swfrt
{
namespace tesselate_new
{

//! One run of points with its styles; fills end up on its right-hand side.
struct path_part
{
	int m_left_style;
	// -1 also marks a run that was merged into another, so later steps pass over it.
	int m_right_style;
	int m_line_style;
	bool m_closed;
	bool m_processed;
	array<point> m_points;

	path_part() : m_left_style(-1), m_right_style(-1), m_line_style(-1), m_closed(false), m_processed(false) {}
};

namespace
{

mesh_accepter* s_accepter = nullptr;
curve_flattener s_flattener;
array<path_part> s_path_parts;
point s_last_point;

// Compares exactly, so runs whose ends differ by the slightest rounding are not joined.
bool joining_same(const point& a, const point& b)
{
	return a.m_x == b.m_x && a.m_y == b.m_y;
}

void joining_reverse(array<point>& pts)
{
	for (int i = 0, j = pts.size() - 1; i < j; ++i, --j)
		std::swap(pts[i], pts[j]);
}

void joining_append_tail(array<point>& to, const array<point>& from)
{
	for (int i = 1; i < from.size(); ++i)
		to.push_back(from[i]);
}

void normalise_sides()
{
	const int count = s_path_parts.size();
	for (int i = 0; i < count; ++i)
	{
		if (s_path_parts[i].m_left_style < 0)
			continue;
		if (s_path_parts[i].m_right_style == -1)
		{
			path_part& p = s_path_parts[i];
			p.m_right_style = p.m_left_style;
			p.m_left_style = -1;
			joining_reverse(p.m_points);
			continue;
		}
		// Fills on both sides need two runs: left 3, right 5 becomes this run with right 5 and a
		// reversed twin with right 3. The twin is a local copy because push_back may move the
		// elements.
		path_part twin;
		twin.m_right_style = s_path_parts[i].m_left_style;
		twin.m_points = s_path_parts[i].m_points;
		joining_reverse(twin.m_points);
		s_path_parts[i].m_left_style = -1;
		s_path_parts.push_back(twin);
	}
}

// Closes run n or links it to one other run of its style; true if anything changed. Runs 1-2-3 and
// 3-4-1 become 1-2-3-4-1, which a later call finds closed.
bool try_to_combine_path(int n)
{
	path_part& pn = s_path_parts[n];
	if (pn.m_closed || pn.m_right_style == -1 || pn.m_points.empty())
		return false;
	if (joining_same(pn.m_points[0], pn.m_points.back()))
	{
		pn.m_closed = true;
		return true;
	}
	for (int i = 0; i < s_path_parts.size(); ++i)
	{
		path_part& other = s_path_parts[i];
		if (i == n || other.m_closed || other.m_right_style != pn.m_right_style || other.m_points.empty())
			continue;
		if (joining_same(pn.m_points.back(), other.m_points[0]))
		{
			joining_append_tail(pn.m_points, other.m_points);
			other.m_right_style = -1;
			return true;
		}
		if (joining_same(pn.m_points[0], other.m_points.back()))
		{
			joining_append_tail(other.m_points, pn.m_points);
			pn.m_right_style = -1;
			return true;
		}
	}
	return false;
}

void join_parts()
{
	bool changed = true;
	// Each success closes or retires a run, so this ends. The scan restarts because a lengthened
	// run may now meet one already passed over.
	while (changed)
	{
		changed = false;
		for (int n = 0; n < s_path_parts.size() && !changed; ++n)
			changed = try_to_combine_path(n);
	}
}

//! The run's points without its closing one, as x, y floats.
void copy_points_into_array(array<float>* out, const array<point>& pts)
{
	out->resize(0);
	for (int i = 0; i + 1 < pts.size(); ++i)
	{
		out->push_back(pts[i].m_x);
		out->push_back(pts[i].m_y);
	}
}

bool is_fillable(const path_part& p, int style)
{
	return !p.m_processed && p.m_right_style != -1 && p.m_closed && !p.m_points.empty()
		&& (style < 0 || p.m_right_style == style);
}

void triangulate_parts()
{
	for (int i = 0; i < s_path_parts.size(); ++i)
	{
		if (!is_fillable(s_path_parts[i], -1))
			continue;
		const int style = s_path_parts[i].m_right_style;
		array<array<float> > polys;
		// Loops of one style are triangulated together so that holes are cut from their outlines;
		// m_processed keeps the style from being emitted again.
		for (int j = i; j < s_path_parts.size(); ++j)
		{
			if (!is_fillable(s_path_parts[j], style))
				continue;
			s_path_parts[j].m_processed = true;
			polys.resize(polys.size() + 1);
			copy_points_into_array(&polys.back(), s_path_parts[j].m_points);
		}
		array<float> result;
		ear_clip_triangulate::compute(&result, polys.size(), polys.begin(), -1, nullptr);
		if (result.empty() || !s_accepter)
			continue;
		// Six floats a triangle, two a point: 12 floats are 2 triangles and 6 points.
		s_accepter->begin_triangles(style, result.size() / 6);
		s_accepter->accept_triangles(result.begin(), result.size() / 2);
		s_accepter->end_triangles();
	}
}

} // namespace

void begin_shape(mesh_accepter* accepter, float curve_error_tolerance)
{
	s_accepter = accepter;
	s_flattener.reset(curve_error_tolerance);
}

void begin_path(int style_left, int style_right, int line_style, float ax, float ay)
{
	path_part part;
	part.m_left_style = style_left;
	part.m_right_style = style_right;
	part.m_line_style = line_style;
	s_last_point = point(finite_or_zero(ax), finite_or_zero(ay));
	part.m_points.push_back(s_last_point);
	s_path_parts.push_back(part);
}

void add_line_segment(float ax, float ay)
{
	s_last_point = point(finite_or_zero(ax), finite_or_zero(ay));
	if (!s_path_parts.empty())
		s_path_parts.back().m_points.push_back(s_last_point);
}

void add_curve_segment(float cx, float cy, float ax, float ay)
{
	if (cx == ax && cy == ay)
	{
		add_line_segment(ax, ay);
		return;
	}
	// s_last_point is passed by reference and moves with each emitted point; flatten_at reads its
	// start only before the first emit.
	s_flattener.flatten(s_last_point, point(finite_or_zero(cx), finite_or_zero(cy)),
		point(finite_or_zero(ax), finite_or_zero(ay)), [](const point& p) { add_line_segment(p.m_x, p.m_y); });
}

void end_path()
{
	if (s_path_parts.empty() || !s_accepter)
		return;
	const path_part& p = s_path_parts.back();
	if (p.m_line_style >= 0 && p.m_points.size() > 1)
		s_accepter->accept_line_strip(p.m_line_style, p.m_points.begin(), p.m_points.size());
}

void end_shape()
{
	normalise_sides();
	join_parts();
	triangulate_parts();
	if (s_accepter)
		s_accepter->end_shape();
	s_accepter = nullptr;
	// Nothing else empties the list, so without this the next shape would inherit these runs.
	s_path_parts.release_buffer();
}

} // namespace tesselate_new
} // namespace swfrt
