/*
 * Collects a shape's edges, straight or flattened from curves, as segments in s_current_segments
 * and the current path's points in s_current_path. end_path hands that polyline to the accepter if
 * it has a line style; end_shape runs one trapezoid_sweep over all stored segments, and the fills
 * go to the same accepter. Since everything passes through module state, each path's edges must
 * come between its begin_path and end_path, after begin_shape or begin_next_part has set the
 * accepter.
 */
#include "swfrt/render/tessellation/tesselate.h"

#include <utility>

#include "swfrt/base/array.h"
#include "swfrt/base/finite.h"
#include "swfrt/base/log.h"
#include "swfrt/render/tessellation/curve_flattener.h"
#include "swfrt/render/tessellation/trapezoid_sweep.h"

namespace swfrt
{
namespace tesselate
{

namespace
{

trapezoid_accepter* s_accepter = nullptr;
curve_flattener s_flattener;
array<fill_segment> s_current_segments;
array<point> s_current_path;
point s_last_point;
int s_current_left_style = -1;
int s_current_right_style = -1;
int s_current_line_style = -1;
bool s_shape_has_fill = false;
shape_work s_work = shape_work();

void refuse_fills(const char* why, long long count, long long limit)
{
	s_work.m_refused = true;
	log_error("tesselate: shape refused, more than %lld %s (%lld); its fills are not drawn\n", limit, why, count);
	s_accepter->drop_trapezoids();
}

void output_current_segments()
{
	if (!s_shape_has_fill)
		return;
	// The count runs on after storing stops, so 262144 segments are still swept, while 262145 mean
	// an incomplete list and no sweep.
	if (s_work.m_segments > k_max_shape_segments)
	{
		refuse_fills("segments", s_work.m_segments, k_max_shape_segments);
		return;
	}
	trapezoid_sweep sweep;
	const trapezoid_sweep::budget limits = {k_max_shape_pieces, k_max_shape_crossings, k_max_shape_visits};
	const bool finished = sweep.run(s_current_segments.begin(), s_current_segments.size(), limits, s_accepter);
	const trapezoid_sweep::work& work = sweep.get_work();
	s_work.m_trapezoids = work.m_trapezoids;
	s_work.m_crossings = work.m_crossings;
	s_work.m_edge_visits = work.m_visits;
	if (finished)
		return;
	// The sweep reports only that it stopped, so the cause is read from whichever counter passed
	// its limit; what remains is the joint budget of trapezoids plus crossings.
	if (work.m_visits > k_max_shape_visits)
		refuse_fills("segment visits", work.m_visits, k_max_shape_visits);
	else if (work.m_crossings > k_max_shape_crossings)
		refuse_fills("crossings", work.m_crossings, k_max_shape_crossings);
	else
		refuse_fills("trapezoids and crossings", work.m_trapezoids + work.m_crossings, k_max_shape_pieces);
}

} // namespace

void begin_shape(trapezoid_accepter* accepter, float curve_error_tolerance)
{
	s_flattener.reset(curve_error_tolerance);
	begin_next_part(accepter);
}

void begin_next_part(trapezoid_accepter* accepter)
{
	s_accepter = accepter;
	s_current_segments.resize(0);
	s_current_path.resize(0);
	s_current_left_style = s_current_right_style = s_current_line_style = -1;
	s_shape_has_fill = false;
	s_work = shape_work();
}

const shape_work& get_last_shape_work()
{
	// The flattener keeps its count across parts, whereas the other figures restart with each
	// begin_next_part.
	s_work.m_curve_points = s_flattener.get_points();
	return s_work;
}

void begin_path(int style_left, int style_right, int line_style, float ax, float ay)
{
	s_current_left_style = style_left;
	s_current_right_style = style_right;
	s_current_line_style = line_style;
	s_last_point = point(finite_or_zero(ax), finite_or_zero(ay));
	s_current_path.resize(0);
	s_current_path.push_back(s_last_point);
	if (style_left != -1 || style_right != -1)
		s_shape_has_fill = true;
}

void add_line_segment(float ax, float ay)
{
	const point end(finite_or_zero(ax), finite_or_zero(ay));
	fill_segment seg;
	seg.m_begin = s_last_point;
	seg.m_end = end;
	seg.m_left_style = s_current_left_style;
	seg.m_right_style = s_current_right_style;
	// Segments are stored with the smaller y first. Turning one round swaps its sides too: (0,10)
	// to (0,0) with left 3, right -1 becomes (0,0) to (0,10) with left -1, right 3.
	if (seg.m_end.m_y < seg.m_begin.m_y)
	{
		std::swap(seg.m_begin, seg.m_end);
		std::swap(seg.m_left_style, seg.m_right_style);
	}
	// Past the budget segments are only counted: the shape's fills will be refused.
	if (++s_work.m_segments <= k_max_shape_segments)
		s_current_segments.push_back(seg);
	// Taken from the unswapped end, so the next edge continues in drawing order.
	s_last_point = end;
	s_current_path.push_back(end);
}

void add_curve_segment(float cx, float cy, float ax, float ay)
{
	if (cx == ax && cy == ay)
	{
		add_line_segment(ax, ay);
		return;
	}
	// Each flattened point passes through add_line_segment, so curve pieces count against the
	// segment budget as well.
	s_flattener.flatten(s_last_point, point(finite_or_zero(cx), finite_or_zero(cy)),
		point(finite_or_zero(ax), finite_or_zero(ay)), [](const point& p) { add_line_segment(p.m_x, p.m_y); });
}

void end_path()
{
	if (s_accepter && s_current_line_style >= 0 && s_current_path.size() > 1)
		s_accepter->accept_line_strip(s_current_line_style, s_current_path.begin(), s_current_path.size());
	s_current_path.resize(0);
}

void end_shape()
{
	if (s_accepter)
		output_current_segments();
	s_current_segments.release_buffer();
	s_accepter = nullptr;
	s_current_path.release_buffer();
}

} // namespace tesselate
} // namespace swfrt
