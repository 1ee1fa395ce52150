/*
 * Builds strips by appending a trapezoid's bottom edge to a run that ends in its top edge, then
 * joins the runs for the mesh set. add_trapezoid looks the edge up in m_ends, whose chains run
 * through m_next_same_end, an array parallel to m_strips. The key is the run's last two points, so
 * a run must leave its chain before it grows and be linked again afterwards.
 */
#include "swfrt/render/tessellation/tri_stripper.h"

#include <cstring>

#include "swfrt/render/shapes/mesh_set.h"

namespace swfrt
{

namespace
{

// Compares values, so 0.0 equals -0.0 here, while the bitwise end keys hold them apart.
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

tri_stripper::end_key tri_stripper::key_of(const point& a, const point& b)
{
	end_key k;
	const float f[4] = {a.m_x, a.m_y, b.m_x, b.m_y};
	std::memcpy(k.m_bits, f, sizeof(k.m_bits));
	return k;
}

void tri_stripper::link(int strip)
{
	const array<point>& s = m_strips[strip];
	const end_key key = key_of(s[s.size() - 2], s[s.size() - 1]);
	int* head = m_ends.find(key);
	if (!head)
	{
		m_next_same_end[strip] = -1;
		m_ends.add(key, strip);
		return;
	}
	if (strip < *head)
	{
		m_next_same_end[strip] = *head;
		*head = strip;
		return;
	}
	// With the chain 2, 7, linking 5 stops at 2 because 7 is not below 5, and gives 2, 5, 7.
	int at = *head;
	while (m_next_same_end[at] >= 0 && m_next_same_end[at] < strip)
		at = m_next_same_end[at];
	m_next_same_end[strip] = m_next_same_end[at];
	m_next_same_end[at] = strip;
}

void tri_stripper::unlink(int strip)
{
	const array<point>& s = m_strips[strip];
	const end_key key = key_of(s[s.size() - 2], s[s.size() - 1]);
	int* head = m_ends.find(key);
	if (!head)
		return;
	if (*head == strip)
	{
		if (m_next_same_end[strip] < 0)
			m_ends.remove(key);
		else
			*head = m_next_same_end[strip];
		return;
	}
	for (int at = *head; m_next_same_end[at] >= 0; at = m_next_same_end[at])
		if (m_next_same_end[at] == strip)
		{
			m_next_same_end[at] = m_next_same_end[strip];
			return;
		}
}

//! The run ending in l0, r0 that comes first after the last run used, else the first of all.
int tri_stripper::find_continued(const point& l0, const point& r0)
{
	const int* head = m_ends.find(key_of(l0, r0));
	if (!head)
		return -1;
	// With the chain 2, 5, 9 and run 5 used last, run 9 is chosen; had 9 been last, the search
	// would wrap to 2.
	for (int at = *head; at >= 0; at = m_next_same_end[at])
	{
		++m_visits;
		if (at > m_last_strip_used)
			return at;
	}
	return *head;
}

void tri_stripper::add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1)
{
	// Runs handed in from outside are indexed when they are first searched.
	while (m_next_same_end.size() < m_strips.size())
	{
		m_next_same_end.push_back(-1);
		// A run of fewer than two points has no end edge to index.
		if (m_strips[m_next_same_end.size() - 1].size() >= 2)
			link(m_next_same_end.size() - 1);
	}
	if (!l0.bitwise_equal(r0))
	{
		const int found = find_continued(l0, r0);
		if (found >= 0)
		{
			unlink(found);
			m_strips[found].push_back(l1);
			m_strips[found].push_back(r1);
			link(found);
			m_last_strip_used = found;
			return;
		}
	}
	array<point> run;
	run.reserve(4);
	run.push_back(l0);
	run.push_back(r0);
	run.push_back(l1);
	run.push_back(r1);
	m_strips.push_back(run);
	m_next_same_end.push_back(-1);
	link(m_strips.size() - 1);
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
			// The run starts with the same edge the other way round: after P, Q a run Q, P, R adds
			// P, R, at the cost of one flat triangle P, Q, P.
			joined.push_back(prev);
			tri_stripper_append_from(joined, s, 2);
		}
		else
		{
			// Repeating the last point and the run's first one puts four flat triangles between
			// the runs, so nothing is drawn across the gap.
			joined.push_back(last);
			joined.push_back(s[0]);
			tri_stripper_append_from(joined, s, 0);
		}
	}
	m->set_tri_strip(style, joined.begin(), joined.size());
}

} // namespace swfrt
