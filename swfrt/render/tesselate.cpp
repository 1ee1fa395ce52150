/*
 * Turns outlines into horizontal-sided trapezoids for fills and point strips for lines. The calls
 * run begin_shape, then begin_path, segments and end_path for each path, then end_shape. A strip
 * goes out when its path ends, but fills wait for end_shape because they need all segments of the
 * shape together. Everything lives in static variables, so just one shape can be in progress at a
 * time.
 */
#include "swfrt/render/tesselate.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "swfrt/base/array.h"
#include "swfrt/base/finite.h"
#include "swfrt/base/log.h"
#include "swfrt/render/curve_flattener.h"

namespace swfrt
{
namespace tesselate
{

//! A stored outline segment; it always points down (begin.y <= end.y).
struct fill_segment
{
	point m_begin;
	point m_end;
	int m_left_style;
	int m_right_style;
	int m_line_style;

	float height() const { return m_end.m_y - m_begin.m_y; }
};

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

// Equal tops are ordered by height, so the first segment of a group is the one that ends soonest.
int compare_segment_y(const void* a, const void* b)
{
	const fill_segment* sa = static_cast<const fill_segment*>(a);
	const fill_segment* sb = static_cast<const fill_segment*>(b);
	if (sa->m_begin.m_y != sb->m_begin.m_y)
		return sa->m_begin.m_y < sb->m_begin.m_y ? -1 : 1;
	const float ha = sa->height();
	const float hb = sb->height();
	if (ha != hb)
		return ha < hb ? -1 : 1;
	return 0;
}

int compare_segment_x(const void* a, const void* b)
{
	const fill_segment* sa = static_cast<const fill_segment*>(a);
	const fill_segment* sb = static_cast<const fill_segment*>(b);
	if (sa->m_begin.m_x != sb->m_begin.m_x)
		return sa->m_begin.m_x < sb->m_begin.m_x ? -1 : 1;
	if (sa->m_end.m_x != sb->m_end.m_x)
		return sa->m_end.m_x < sb->m_end.m_x ? -1 : 1;
	return 0;
}

void sort_segments(fill_segment* first, int count, int (*compare)(const void*, const void*))
{
	if (count > 1)
		std::qsort(first, static_cast<std::size_t>(count), sizeof(fill_segment), compare);
}

void remove_slab_pair(array<fill_segment>& slab, int i)
{
	for (int k = i; k + 2 < slab.size(); ++k)
		slab[k] = slab[k + 2];
	slab.resize(slab.size() - 2);
}

//! Neighbours that cross inside the slab swap their lower ends; mirrored pairs cancel.
void untangle_slab(array<fill_segment>& slab)
{
	int i = 0;
	while (i < slab.size() - 1)
	{
		fill_segment& a = slab[i];
		fill_segment& b = slab[i + 1];
		if (a.m_end.m_x > b.m_end.m_x)
		{
			// If the pair is closer at the top than at the bottom, the crossing lies in the upper
			// half and the styles must change places too. Tops 0 and 2 with bottoms 10 and 4 have
			// gaps 2 and 6: the pieces become 0 to 4 and 2 to 10, with styles exchanged.
			const bool swap_styles =
				std::fabs(a.m_begin.m_x - b.m_begin.m_x) < std::fabs(a.m_end.m_x - b.m_end.m_x);
			std::swap(a.m_end.m_x, b.m_end.m_x);
			if (swap_styles)
			{
				std::swap(a.m_left_style, b.m_left_style);
				std::swap(a.m_right_style, b.m_right_style);
				std::swap(a.m_line_style, b.m_line_style);
			}
			++i;
		}
		else if (a.m_begin.m_x == b.m_begin.m_x && a.m_end.m_x == b.m_end.m_x && a.m_left_style == b.m_right_style
			&& a.m_right_style == b.m_left_style)
			remove_slab_pair(slab, i);
		else
			++i;
	}
}

//! False once the shape has cut more slab pieces than it may; its fills are then refused.
bool peel_off_and_emit(int i0, int i1, float y0, float y1)
{
	if (y0 == y1)
		return true;
	// The pieces are counted before they are cut, so a shape over the limit costs no further work.
	s_work.m_slab_pieces += i1 - i0;
	if (s_work.m_slab_pieces > k_max_slab_pieces)
		return false;
	array<fill_segment> slab;
	slab.reserve(i1 - i0);
	for (int i = i0; i < i1; ++i)
	{
		fill_segment& f = s_current_segments[i];
		// A segment from (0, 0) to (10, 20) cut at y 5 gives t 0.25 and the point (2.5, 5). The
		// piece above goes into the slab; the stored segment keeps the rest and starts at the cut.
		const float t = f.height() > 0.0f ? (y1 - f.m_begin.m_y) / f.height() : 1.0f;
		const point cut(f.m_begin.m_x + (f.m_end.m_x - f.m_begin.m_x) * t, y1);
		fill_segment piece = f;
		piece.m_end = cut;
		slab.push_back(piece);
		f.m_begin = cut;
	}
	sort_segments(slab.begin(), slab.size(), compare_segment_x);
	untangle_slab(slab);
	// The leftmost piece decides which field names the area between a piece and its right
	// neighbour: the right style if it has a fill there and none on its left, otherwise the left
	// style.
	const bool right_in_charge = !slab.empty() && slab[0].m_left_style == -1 && slab[0].m_right_style >= 0;
	// The last piece only closes the area before it, so it starts no trapezoid.
	for (int i = 0; i + 1 < slab.size(); ++i)
	{
		const int style = right_in_charge ? slab[i].m_right_style : slab[i].m_left_style;
		if (style < 0)
			continue;
		trapezoid tr;
		tr.m_y0 = slab[i].m_begin.m_y;
		tr.m_y1 = slab[i].m_end.m_y;
		tr.m_lx0 = slab[i].m_begin.m_x;
		tr.m_lx1 = slab[i].m_end.m_x;
		tr.m_rx0 = slab[i + 1].m_begin.m_x;
		tr.m_rx1 = slab[i + 1].m_end.m_x;
		++s_work.m_trapezoids;
		s_accepter->accept_trapezoid(style, tr);
	}
	return true;
}

void refuse_fills(const char* why, long long count, long long limit)
{
	s_work.m_refused = true;
	log_error("tesselate: shape refused, more than %lld %s (%lld); its fills are not drawn\n", limit, why, count);
	// Earlier slabs may already have reached the accepter, so it is told to discard them;
	// otherwise half a fill would remain.
	s_accepter->drop_trapezoids();
}

void output_current_segments()
{
	if (!s_shape_has_fill)
		return;
	if (s_work.m_segments > k_max_shape_segments)
	{
		refuse_fills("segments", s_work.m_segments, k_max_shape_segments);
		return;
	}
	const int count = s_current_segments.size();
	sort_segments(s_current_segments.begin(), count, compare_segment_y);
	int base = 0;
	while (base < count)
	{
		const float ytop = s_current_segments[base].m_begin.m_y;
		int next = base + 1;
		while (next < count && !(s_current_segments[next].m_begin.m_y > ytop))
			++next;
		// Segments cut by the slab above now share their top with ones that start here, so the
		// group is sorted again to bring the soonest end to the front.
		sort_segments(s_current_segments.begin() + base, next - base, compare_segment_y);
		const float base_end = s_current_segments[base].m_end.m_y;
		// A slab ends at the soonest segment end or at the next segment start, whichever comes
		// first. With a base from 0 to 10 and another segment starting at 4, the slab covers 0 to
		// 4; base stays put, and the next round starts at 4 with both.
		const bool whole = next == count || s_current_segments[next].m_begin.m_y >= base_end;
		if (!peel_off_and_emit(base, next, ytop, whole ? base_end : s_current_segments[next].m_begin.m_y))
		{
			refuse_fills("slab pieces", s_work.m_slab_pieces, k_max_slab_pieces);
			return;
		}
		// Only a slab that reached the soonest end finishes segments, at least the one at base, so
		// the loop advances.
		if (whole)
			while (base < count && s_current_segments[base].m_end.m_y <= base_end)
				++base;
	}
}

} // namespace

void begin_shape(trapezoid_accepter* accepter, float curve_error_tolerance)
{
	s_accepter = accepter;
	s_current_segments.resize(0);
	s_current_path.resize(0);
	s_flattener.reset(curve_error_tolerance);
	s_current_left_style = s_current_right_style = s_current_line_style = -1;
	s_shape_has_fill = false;
	s_work = shape_work();
}

const shape_work& get_last_shape_work()
{
	// The point count is fetched from the flattener on request. The reference is to shared state,
	// which the next begin_shape resets.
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
	// One filled path is enough to keep the flag set for the whole shape; pure line drawings skip
	// the slab work.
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
	seg.m_line_style = s_current_line_style;
	// Turning a segment round exchanges its sides, so the styles are swapped with the ends.
	if (seg.m_end.m_y < seg.m_begin.m_y)
	{
		std::swap(seg.m_begin, seg.m_end);
		std::swap(seg.m_left_style, seg.m_right_style);
	}
	// Past the budget segments are only counted: the shape's fills will be refused.
	if (++s_work.m_segments <= k_max_shape_segments)
		s_current_segments.push_back(seg);
	// The path goes on from the end as drawn, not from the flipped segment, and the strip stays
	// complete even past the segment budget.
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
	// Flattened points come back through add_line_segment, so curves use up the same segment
	// budget as lines.
	s_flattener.flatten(s_last_point, point(finite_or_zero(cx), finite_or_zero(cy)),
		point(finite_or_zero(ax), finite_or_zero(ay)), [](const point& p) { add_line_segment(p.m_x, p.m_y); });
}

void end_path()
{
	// Strips are delivered here in drawing order, so a later refusal of the fills does not hold
	// them back.
	if (s_accepter && s_current_line_style >= 0 && s_current_path.size() > 1)
		s_accepter->accept_line_strip(s_current_line_style, s_current_path.begin(), s_current_path.size());
	s_current_path.resize(0);
}

void end_shape()
{
	// The fills must go out before the segments are released and the accepter is forgotten.
	if (s_accepter)
		output_current_segments();
	s_current_segments.release_buffer();
	s_accepter = nullptr;
	s_current_path.release_buffer();
}

} // namespace tesselate
} // namespace swfrt
