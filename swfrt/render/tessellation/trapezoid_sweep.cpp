/*
 * Moves a line down through the event heights and emits a trapezoid whenever a span between two
 * segments ends. Each height is the next segment top, bottom or scheduled crossing, and the
 * changes made there fill the dirty list. Once the ordered set is settled, refresh closes and
 * reopens spans around the dirty segments, then check_crossing schedules crossings with their
 * neighbours. The set's order and the spans both read m_y, so it is set before an event changes
 * anything.
 */
#include "swfrt/render/tessellation/trapezoid_sweep.h"

#include <algorithm>
#include <cmath>

namespace swfrt
{
namespace tesselate
{

namespace
{

// The tolerance is relative above 1 and absolute below it: 1e-6 for values near 0, but 0.002 for
// values near 2000.
bool nearly_equal(double a, double b)
{
	return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

// Compares at the sweep's current height, so the set stays in order as long as crossing neighbours
// are split where they meet. Equal x falls back to the slope, the order just below a shared point,
// and then to the id, so that the set keeps coincident segments apart.
bool trapezoid_sweep::order::operator()(const active* a, const active* b) const
{
	++m_sweep->m_work.m_visits;
	const float xa = m_sweep->x_at(a, m_sweep->m_y);
	const float xb = m_sweep->x_at(b, m_sweep->m_y);
	if (xa != xb)
		return xa < xb;
	if (a->m_dxdy != b->m_dxdy)
		return a->m_dxdy < b->m_dxdy;
	return a->m_id < b->m_id;
}

float trapezoid_sweep::x_at(const active* a, float y) const
{
	// The end points come back exactly, so trapezoids meeting at a vertex share its bits.
	if (y <= a->m_top.m_y)
		return a->m_top.m_x;
	if (y >= a->m_bottom.m_y)
		return a->m_bottom.m_x;
	const double t = (static_cast<double>(y) - a->m_top.m_y) / (static_cast<double>(a->m_bottom.m_y) - a->m_top.m_y);
	return static_cast<float>(a->m_top.m_x + (static_cast<double>(a->m_bottom.m_x) - a->m_top.m_x) * t);
}

trapezoid_sweep::active* trapezoid_sweep::make(const point& top, const point& bottom, int left_style, int right_style)
{
	// The deque leaves earlier segments in place as it grows, so the pointers held by the set, the
	// queues and the open spans stay valid.
	m_segments.push_back(active());
	active* a = &m_segments.back();
	a->m_top = top;
	a->m_bottom = bottom;
	a->m_left_style = left_style;
	a->m_right_style = right_style;
	// Needs top strictly above bottom: run drops level segments and check_crossing schedules no
	// crossing at an end, so the divisor is not zero.
	a->m_dxdy = (static_cast<double>(bottom.m_x) - top.m_x) / (static_cast<double>(bottom.m_y) - top.m_y);
	a->m_id = static_cast<long long>(m_segments.size());
	a->m_alive = false;
	a->m_dirty_event = -1;
	a->m_crossing_right = nullptr;
	a->m_open = false;
	a->m_open_right = nullptr;
	m_ends.push(end_event{bottom.m_y, a});
	return a;
}

trapezoid_sweep::active* trapezoid_sweep::next_of(const active* a)
{
	++m_work.m_visits;
	active_set::iterator it = a->m_at;
	++it;
	return it == m_active.end() ? nullptr : *it;
}

trapezoid_sweep::active* trapezoid_sweep::prev_of(const active* a)
{
	++m_work.m_visits;
	active_set::iterator it = a->m_at;
	if (it == m_active.begin())
		return nullptr;
	return *--it;
}

void trapezoid_sweep::mark_dirty(active* a)
{
	if (a->m_dirty_event == m_event)
		return;
	a->m_dirty_event = m_event;
	m_dirty.push_back(a);
}

void trapezoid_sweep::insert(active* a)
{
	a->m_at = m_active.insert(a).first;
	a->m_alive = true;
	mark_dirty(a);
}

// A removed segment stays in m_segments, since a span on its left may still name it as right side
// and read its bottom x when refresh closes that span.
void trapezoid_sweep::remove(active* a)
{
	close_span(a);
	if (active* p = prev_of(a))
		mark_dirty(p);
	if (active* n = next_of(a))
		mark_dirty(n);
	m_active.erase(a->m_at);
	a->m_alive = false;
}

void trapezoid_sweep::split_crossing(active* left, active* right)
{
	++m_work.m_crossings;
	const point c(0.5f * (x_at(left, m_y) + x_at(right, m_y)), m_y);
	active* const pair[2] = {left, right};
	point bottoms[2];
	// Both end at the crossing before either closes a span, so the spans between them end there.
	for (int i = 0; i < 2; ++i)
	{
		bottoms[i] = pair[i]->m_bottom;
		pair[i]->m_bottom = c;
	}
	for (active* s : pair)
		remove(s);
	// Both pieces start at the same x, so their slopes order them anew: lines going from x 0 to 10
	// and from 10 to 0 over a height of 10 have slopes 1 and -1, and the second now sorts first.
	for (int i = 0; i < 2; ++i)
		insert(make(c, bottoms[i], pair[i]->m_left_style, pair[i]->m_right_style));
}

bool trapezoid_sweep::coincident(const active* a, const active* b) const
{
	return nearly_equal(x_at(a, m_y), x_at(b, m_y)) && nearly_equal(a->m_dxdy, b->m_dxdy);
}

// With styles (1, 2), (2, 1), (1, 2) in one run, the first two cancel and the third stays.
bool trapezoid_sweep::cancelled(active* a)
{
	// Mirrored pairs are taken greedily from the left end of a run of coincident segments.
	active* first = a;
	for (active* p = prev_of(first); p && coincident(p, first); p = prev_of(first))
		first = p;
	active* i = first;
	while (i)
	{
		active* n = next_of(i);
		if (n && coincident(i, n) && i->m_left_style == n->m_right_style && i->m_right_style == n->m_left_style)
		{
			if (i == a || n == a)
				return true;
			i = next_of(n);
		}
		else
		{
			if (i == a)
				return false;
			i = n;
		}
	}
	return false;
}

trapezoid_sweep::active* trapezoid_sweep::effective_right(active* a)
{
	active* n = next_of(a);
	while (n && cancelled(n))
		n = next_of(n);
	return n;
}

trapezoid_sweep::active* trapezoid_sweep::effective_left(active* a)
{
	active* p = prev_of(a);
	while (p && cancelled(p))
		p = prev_of(p);
	return p;
}

bool trapezoid_sweep::leftmost_has_only_right_style()
{
	if (m_active.empty())
		return false;
	active* a = *m_active.begin();
	while (a && cancelled(a))
		a = next_of(a);
	return a && a->m_left_style == -1 && a->m_right_style >= 0;
}

void trapezoid_sweep::close_span(active* a)
{
	if (!a->m_open)
		return;
	a->m_open = false;
	// A span opened and closed at one height has no area and is dropped.
	if (!(m_y > a->m_open_y))
		return;
	trapezoid tr;
	tr.m_y0 = a->m_open_y;
	tr.m_y1 = m_y;
	tr.m_lx0 = a->m_open_lx;
	tr.m_lx1 = x_at(a, m_y);
	tr.m_rx0 = a->m_open_rx;
	tr.m_rx1 = x_at(a->m_open_right, m_y);
	++m_work.m_trapezoids;
	m_accepter->accept_trapezoid(a->m_open_style, tr);
}

void trapezoid_sweep::refresh(active* a)
{
	active* right = nullptr;
	int style = -1;
	if (!cancelled(a))
	{
		style = m_right_in_charge ? a->m_right_style : a->m_left_style;
		if (style >= 0)
			right = effective_right(a);
	}
	if (!right)
		style = -1;
	// An unchanged right side and style leave the span open, which lets it run on past this event.
	if (a->m_open && (a->m_open_right != right || a->m_open_style != style))
		close_span(a);
	if (a->m_open || !right)
		return;
	a->m_open = true;
	a->m_open_y = m_y;
	a->m_open_lx = x_at(a, m_y);
	a->m_open_rx = x_at(right, m_y);
	a->m_open_style = style;
	a->m_open_right = right;
}

void trapezoid_sweep::check_crossing(active* left, active* right)
{
	if (left->m_crossing_right == right)
		return;
	const float y_end = std::min(left->m_bottom.m_y, right->m_bottom.m_y);
	if (!(y_end > m_y))
		return;
	const double d0 = static_cast<double>(x_at(left, m_y)) - x_at(right, m_y);
	// The gap, left x minus right x, must go from zero or less to positive before the shorter
	// segment ends. A gap of -10 at y 0 and 10 at y 10 puts the crossing at 10 * (10 / 20) = 5.
	const double d1 = static_cast<double>(x_at(left, y_end)) - x_at(right, y_end);
	if (!(d1 > 0.0) || d0 > 0.0)
		return;
	const float y = static_cast<float>(m_y + (static_cast<double>(y_end) - m_y) * (-d0 / (d1 - d0)));
	if (!(y > m_y && y < y_end))
		return;
	left->m_crossing_right = right;
	m_crossings.push(crossing_event{y, left, right});
}

bool trapezoid_sweep::over_budget() const
{
	return m_work.m_trapezoids + m_work.m_crossings > m_budget.m_max_pieces
		|| m_work.m_crossings > m_budget.m_max_crossings || m_work.m_visits > m_budget.m_max_visits;
}

bool trapezoid_sweep::run(const fill_segment* segments, int count, const budget& limits, trapezoid_accepter* accepter)
{
	m_accepter = accepter;
	m_budget = limits;
	m_work = work();
	m_event = 0;
	m_right_in_charge = false;
	std::vector<active*> begins;
	for (int i = 0; i < count; ++i)
	{
		const fill_segment& s = segments[i];
		if (s.m_begin.m_y < s.m_end.m_y)
			begins.push_back(make(s.m_begin, s.m_end, s.m_left_style, s.m_right_style));
	}
	std::stable_sort(begins.begin(), begins.end(),
		[](const active* a, const active* b) { return a->m_top.m_y < b->m_top.m_y; });
	std::size_t next_begin = 0;
	bool finished = true;
	for (;;)
	{
		bool any = false;
		float y = 0.0f;
		const auto consider = [&](float candidate) {
			y = any ? std::min(y, candidate) : candidate;
			any = true;
		};
		if (next_begin < begins.size())
			consider(begins[next_begin]->m_top.m_y);
		if (!m_ends.empty())
			consider(m_ends.top().m_y);
		if (!m_crossings.empty())
			consider(m_crossings.top().m_y);
		if (!any)
			break;
		m_y = y;
		++m_event;
		m_dirty.clear();
		// Ends go first, then crossings, then beginnings, so a segment that stops here is gone
		// before its successor is placed. The end event of a segment that was split finds it dead
		// and passes over it.
		while (!m_ends.empty() && m_ends.top().m_y <= y)
		{
			active* a = m_ends.top().m_segment;
			m_ends.pop();
			if (a->m_alive)
				remove(a);
		}
		while (!m_crossings.empty() && m_crossings.top().m_y <= y)
		{
			const crossing_event c = m_crossings.top();
			m_crossings.pop();
			// Since this was scheduled, another segment may have come between the two, or one of
			// them may have been split.
			if (c.m_left->m_alive && c.m_right->m_alive && next_of(c.m_left) == c.m_right)
				split_crossing(c.m_left, c.m_right);
		}
		while (next_begin < begins.size() && begins[next_begin]->m_top.m_y <= y)
			insert(begins[next_begin++]);
		const bool right_in_charge = leftmost_has_only_right_style();
		if (right_in_charge != m_right_in_charge)
		{
			// The flag picks the style of each span, so a change makes them all due for a refresh.
			m_right_in_charge = right_in_charge;
			for (active* a : m_active)
				mark_dirty(a);
		}
		// A change can pair or unpair the mirrored segments of its whole coincident run.
		for (std::size_t i = 0; i < m_dirty.size(); ++i)
		{
			// mark_dirty appends to the list being walked, hence the index; the next loop walks by
			// iterator, so refresh must not mark anything.
			active* d = m_dirty[i];
			if (!d->m_alive)
				continue;
			if (active* n = next_of(d))
				if (coincident(d, n))
					mark_dirty(n);
			if (active* p = prev_of(d))
				if (coincident(p, d))
					mark_dirty(p);
		}
		for (active* d : m_dirty)
		{
			if (!d->m_alive)
				continue;
			// The span that ends at d belongs to a segment further left, which may not be dirty
			// itself.
			refresh(d);
			if (active* l = effective_left(d))
				refresh(l);
		}
		for (active* d : m_dirty)
		{
			if (!d->m_alive)
				continue;
			if (active* n = next_of(d))
				check_crossing(d, n);
			if (active* p = prev_of(d))
				check_crossing(p, d);
		}
		if (over_budget())
		{
			finished = false;
			break;
		}
	}
	// Both ways out of the loop come here, so the sweep can run again; m_work is kept for
	// get_work.
	m_active.clear();
	m_ends = decltype(m_ends)();
	m_crossings = decltype(m_crossings)();
	m_segments.clear();
	m_dirty.clear();
	return finished;
}

} // namespace tesselate
} // namespace swfrt
