#include "swfrt/render/tessellation/tesselate_new.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "swfrt/base/array.h"
#include "swfrt/base/finite.h"
#include "swfrt/base/log.h"
#include "swfrt/render/tessellation/curve_flattener.h"
#include "swfrt/render/tessellation/ear_clip_triangulate.h"

namespace swfrt
{
namespace tesselate_new
{

//! One run of points with its styles; fills end up on its right-hand side.
struct path_part
{
	int m_left_style;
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
		path_part twin;
		twin.m_right_style = s_path_parts[i].m_left_style;
		twin.m_points = s_path_parts[i].m_points;
		joining_reverse(twin.m_points);
		s_path_parts[i].m_left_style = -1;
		s_path_parts.push_back(twin);
	}
}

//! Where an open run starts: its style and first point (0 and -0 alike, as the points compare).
struct run_start
{
	int m_style;
	float m_x;
	float m_y;
	bool operator<(const run_start& o) const
	{
		if (m_style != o.m_style)
			return m_style < o.m_style;
		if (m_x < o.m_x || o.m_x < m_x)
			return m_x < o.m_x;
		return m_y < o.m_y;
	}
};

bool is_joinable(const path_part& p)
{
	return !p.m_closed && p.m_right_style != -1 && !p.m_points.empty();
}

//! Runs of one style are joined end to end until they close: each run in turn takes, as long as
//! it stays open, the lowest-numbered open run of its style that starts where it ends (a run
//! already taken travels with what it took). Runs are found through an index of their starts
//! and linked, their points copied once at the end, so joining costs O(n log n) in the runs.
long long join_parts()
{
	long long steps = 0;
	const int count = s_path_parts.size();
	std::vector<int> follow(count, -1), tail(count, -1);
	std::vector<char> head(count, 0), absorbed(count, 0);
	std::map<run_start, std::set<int> > starts;
	for (int i = 0; i < count; ++i)
	{
		path_part& p = s_path_parts[i];
		if (!is_joinable(p))
			continue;
		if (joining_same(p.m_points[0], p.m_points.back()))
		{
			p.m_closed = true;
			continue;
		}
		head[i] = 1;
		tail[i] = i;
		starts[run_start{p.m_right_style, p.m_points[0].m_x, p.m_points[0].m_y}].insert(i);
	}
	for (int n = 0; n < count; ++n)
	{
		if (!head[n])
			continue;
		const path_part& pn = s_path_parts[n];
		for (;;)
		{
			++steps;
			const point& end = s_path_parts[tail[n]].m_points.back();
			if (joining_same(end, pn.m_points[0]))
			{
				starts[run_start{pn.m_right_style, pn.m_points[0].m_x, pn.m_points[0].m_y}].erase(n);
				head[n] = 0;
				break;
			}
			std::map<run_start, std::set<int> >::iterator found = starts.find(run_start{pn.m_right_style, end.m_x, end.m_y});
			if (found == starts.end() || found->second.empty())
				break;
			const int next = *found->second.begin();
			found->second.erase(found->second.begin());
			head[next] = 0;
			absorbed[next] = 1;
			follow[tail[n]] = next;
			tail[n] = tail[next];
		}
	}
	for (int n = 0; n < count; ++n)
	{
		if (tail[n] < 0 || absorbed[n])
			continue;
		path_part& pn = s_path_parts[n];
		for (int p = follow[n]; p >= 0; p = follow[p])
		{
			joining_append_tail(pn.m_points, s_path_parts[p].m_points);
			s_path_parts[p].m_right_style = -1;
		}
		if (joining_same(pn.m_points[0], pn.m_points.back()))
			pn.m_closed = true;
	}
	return steps;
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

//! Each style's closed runs, styles in the order their first run comes, go to the triangulator together.
void triangulate_parts()
{
	std::map<int, int> group_of_style;
	std::vector<std::vector<int> > groups;
	for (int i = 0; i < s_path_parts.size(); ++i)
	{
		if (!is_fillable(s_path_parts[i], -1))
			continue;
		const std::pair<std::map<int, int>::iterator, bool> placed =
			group_of_style.insert(std::make_pair(s_path_parts[i].m_right_style, static_cast<int>(groups.size())));
		if (placed.second)
			groups.emplace_back();
		groups[placed.first->second].push_back(i);
	}
	for (const std::vector<int>& group : groups)
	{
		const int style = s_path_parts[group[0]].m_right_style;
		array<array<float> > polys;
		polys.resize(static_cast<int>(group.size()));
		for (std::size_t k = 0; k < group.size(); ++k)
		{
			s_path_parts[group[k]].m_processed = true;
			copy_points_into_array(&polys[static_cast<int>(k)], s_path_parts[group[k]].m_points);
		}
		array<float> result;
		ear_clip_triangulate::compute(&result, polys.size(), polys.begin(), -1, nullptr);
		if (result.empty() || !s_accepter)
			continue;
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

void begin_next_part(mesh_accepter* accepter)
{
	s_accepter = accepter;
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

shape_work end_shape()
{
	normalise_sides();
	const shape_work done = {join_parts()};
	triangulate_parts();
	if (s_accepter)
		s_accepter->end_shape();
	s_accepter = nullptr;
	s_path_parts.release_buffer();
	return done;
}

} // namespace tesselate_new
} // namespace swfrt
