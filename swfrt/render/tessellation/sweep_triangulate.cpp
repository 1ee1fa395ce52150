#include "swfrt/render/tessellation/sweep_triangulate.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace swfrt
{
namespace sweep_triangulate
{

namespace
{

//! Coordinates beyond this are left to the ear clipper, so every orientation test stays finite.
const double k_monotone_coord_limit = 1e12;

class monotone_sweep
{
public:
	long long m_steps = 0;

	//! The paths as rings, consecutive repeats dropped; false for a point that is not finite or too far out.
	bool load(int path_count, const array<float> paths[])
	{
		for (int i = 0; i < path_count; ++i)
		{
			const int first = static_cast<int>(m_verts.size());
			const int n = paths[i].size() / 2;
			for (int k = 0; k < n; ++k)
			{
				const double x = paths[i][2 * k], y = paths[i][2 * k + 1];
				if (!(std::fabs(x) <= k_monotone_coord_limit && std::fabs(y) <= k_monotone_coord_limit))
					return false;
				if (static_cast<int>(m_verts.size()) > first && m_verts.back().m_x == x && m_verts.back().m_y == y)
					continue;
				m_verts.push_back(vertex{x, y, 0, 0});
			}
			while (static_cast<int>(m_verts.size()) - first > 1 && m_verts.back().m_x == m_verts[first].m_x
				&& m_verts.back().m_y == m_verts[first].m_y)
				m_verts.pop_back();
			const int count = static_cast<int>(m_verts.size()) - first;
			if (count < 3)
			{
				// Fewer than three points enclose nothing.
				m_verts.resize(first);
				continue;
			}
			for (int k = 0; k < count; ++k)
			{
				m_verts[first + k].m_next = first + (k + 1) % count;
				m_verts[first + k].m_prev = first + (k + count - 1) % count;
			}
		}
		return true;
	}

	bool sweep()
	{
		const int n = static_cast<int>(m_verts.size());
		m_order.resize(n);
		for (int i = 0; i < n; ++i)
			m_order[i] = i;
		std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
			++m_steps;
			const vertex& va = m_verts[a];
			const vertex& vb = m_verts[b];
			return va.m_y > vb.m_y || (va.m_y == vb.m_y && va.m_x < vb.m_x);
		});
		m_rank.resize(n);
		for (int i = 0; i < n; ++i)
		{
			m_rank[m_order[i]] = i;
			if (i > 0 && same_point(m_order[i - 1], m_order[i]))
				return false;
		}
		status_set status{status_less{this}};
		std::vector<status_set::iterator> where(n);
		std::vector<char> in_status(n, 0);
		m_helper.assign(n, -1);
		std::vector<char> is_merge(n, 0);
		for (int step = 0; step < n; ++step)
		{
			const int v = m_order[step];
			const int p = m_verts[v].m_prev;
			const int nx = m_verts[v].m_next;
			const bool p_below = m_rank[p] > m_rank[v];
			const bool n_below = m_rank[nx] > m_rank[v];
			const double turn = cross(p, v, nx);
			kind k;
			if (p_below && n_below)
			{
				if (turn == 0)
					return false;
				k = turn > 0 ? k_start : k_split;
			}
			else if (!p_below && !n_below)
			{
				if (turn == 0)
					return false;
				k = turn > 0 ? k_end : k_merge;
			}
			else
				k = p_below ? k_right_chain : k_left_chain;

			// The edge coming down into v closes its helper's region.
			if (k == k_end || k == k_merge || k == k_left_chain)
			{
				if (!in_status[p])
					return false;
				const int h = m_helper[p];
				if (h >= 0 && is_merge[h])
					m_diagonals.push_back({v, h});
			}
			// Edges ending at v leave the status; the two that become neighbours must not meet.
			for (int e : {p, v})
			{
				if (lower(e) != v)
					continue;
				if (!in_status[e])
					return false;
				status_set::iterator it = where[e];
				status_set::iterator after = std::next(it);
				const bool has_before = it != status.begin();
				const int before = has_before ? *std::prev(it) : -1;
				status.erase(it);
				in_status[e] = 0;
				if (has_before && after != status.end() && conflict(before, *after))
					return false;
			}

			// The edge just left of v tells whether v lies inside the fill.
			m_query = v;
			status_set::iterator right_of = status.lower_bound(k_query);
			const int left = right_of == status.begin() ? -1 : *std::prev(right_of);
			const bool inside = left >= 0 && interior_right(left);
			const bool want_inside = k == k_split || k == k_merge || k == k_right_chain;
			if (inside != want_inside)
				return false;
			if (want_inside)
			{
				const int h = m_helper[left];
				if (h < 0)
					return false;
				if (k == k_split || is_merge[h])
					m_diagonals.push_back({v, h});
				m_helper[left] = v;
			}

			// Edges starting at v enter the status and must not meet their neighbours.
			for (int e : {v, p})
			{
				if (upper(e) != v)
					continue;
				const std::pair<status_set::iterator, bool> placed = status.insert(e);
				if (!placed.second)
					return false;
				where[e] = placed.first;
				in_status[e] = 1;
				if (placed.first != status.begin() && conflict(*std::prev(placed.first), e))
					return false;
				status_set::iterator after = std::next(placed.first);
				if (after != status.end() && conflict(e, *after))
					return false;
			}
			if (k == k_start || k == k_split)
			{
				// Both edges start here: the fill's side must face the way the turn says.
				const status_set::iterator first = k == k_start ? where[v] : where[p];
				const status_set::iterator second = k == k_start ? where[p] : where[v];
				if (std::next(first) != second)
					return false;
			}
			if (k == k_start || k == k_split || k == k_left_chain)
				m_helper[v] = v;
			is_merge[v] = k == k_merge;
		}
		return status.empty();
	}

	//! Cuts the rings and diagonals into regions and triangulates each; false when a region is not
	//! y-monotone (an outline the sweep did not see through).
	bool triangulate(std::vector<float>* out)
	{
		const int n = static_cast<int>(m_verts.size());
		const int d = static_cast<int>(m_diagonals.size());
		const int halves = n + 2 * d;
		m_from.resize(halves);
		m_to.resize(halves);
		for (int v = 0; v < n; ++v)
		{
			m_from[v] = v;
			m_to[v] = m_verts[v].m_next;
		}
		for (int k = 0; k < d; ++k)
		{
			m_from[n + 2 * k] = m_to[n + 2 * k + 1] = m_diagonals[k].first;
			m_to[n + 2 * k] = m_from[n + 2 * k + 1] = m_diagonals[k].second;
		}
		// Outgoing half-edges of each vertex, by angle.
		m_angle.resize(halves);
		m_out_begin.assign(n + 1, 0);
		for (int h = 0; h < halves; ++h)
		{
			m_angle[h] = direction(m_from[h], m_to[h]);
			++m_out_begin[m_from[h] + 1];
		}
		for (int v = 0; v < n; ++v)
			m_out_begin[v + 1] += m_out_begin[v];
		m_out.resize(halves);
		std::vector<int> fill(m_out_begin.begin(), m_out_begin.end() - 1);
		for (int h = 0; h < halves; ++h)
			m_out[fill[m_from[h]]++] = h;
		for (int v = 0; v < n; ++v)
		{
			int* b = m_out.data() + m_out_begin[v];
			int* e = m_out.data() + m_out_begin[v + 1];
			std::sort(b, e, [this](int x, int y) { return m_angle[x] < m_angle[y]; });
			for (int* i = b; i + 1 < e; ++i)
				if (m_angle[*i] == m_angle[*(i + 1)])
					return false;
		}
		std::vector<char> visited(halves, 0);
		std::vector<int> region;
		for (int h = 0; h < halves; ++h)
		{
			if (visited[h])
				continue;
			region.clear();
			int cur = h;
			do
			{
				++m_steps;
				if (visited[cur] || static_cast<int>(region.size()) >= halves)
					return false;
				visited[cur] = 1;
				region.push_back(m_from[cur]);
				cur = face_next(cur);
			} while (cur != h);
			if (!triangulate_monotone(region, out))
				return false;
		}
		return true;
	}

private:
	struct vertex
	{
		double m_x;
		double m_y;
		int m_next;
		int m_prev;
	};

	enum kind
	{
		k_start,
		k_split,
		k_end,
		k_merge,
		k_left_chain,
		k_right_chain
	};

	//! The status key that stands for the point m_query.
	static constexpr int k_query = -1;

	struct status_less
	{
		monotone_sweep* m_sweep;
		bool operator()(int a, int b) const { return m_sweep->left_of(a, b); }
	};
	typedef std::set<int, status_less> status_set;

	bool same_point(int a, int b) const { return m_verts[a].m_x == m_verts[b].m_x && m_verts[a].m_y == m_verts[b].m_y; }

	double cross(int a, int b, int c) const
	{
		return (m_verts[b].m_x - m_verts[a].m_x) * (m_verts[c].m_y - m_verts[a].m_y)
			- (m_verts[b].m_y - m_verts[a].m_y) * (m_verts[c].m_x - m_verts[a].m_x);
	}

	double direction(int from, int to) const
	{
		return std::atan2(m_verts[to].m_y - m_verts[from].m_y, m_verts[to].m_x - m_verts[from].m_x);
	}

	//! Edge e runs from vertex e to its successor; upper is the end met first.
	int upper(int e) const
	{
		const int o = m_verts[e].m_next;
		return m_rank[e] < m_rank[o] ? e : o;
	}
	int lower(int e) const
	{
		const int o = m_verts[e].m_next;
		return m_rank[e] < m_rank[o] ? o : e;
	}
	//! The fill lies right of e (seen from above) when e runs downwards.
	bool interior_right(int e) const { return upper(e) == e; }
	//! Positive when point q lies left of edge e.
	double side(int e, int q) const { return cross(lower(e), upper(e), q); }

	//! Status order: a lies left of b on the sweep line (either may be the query point).
	bool left_of(int a, int b)
	{
		++m_steps;
		if (a == b)
			return false;
		if (a == k_query)
			return side(b, m_query) > 0;
		if (b == k_query)
			return side(a, m_query) < 0;
		const int ua = upper(a), ub = upper(b);
		if (m_rank[ub] >= m_rank[ua])
		{
			double c = side(a, ub);
			if (c == 0)
				c = side(a, lower(b));
			return c != 0 ? c < 0 : a < b;
		}
		double c = side(b, ua);
		if (c == 0)
			c = side(b, lower(a));
		return c != 0 ? c > 0 : a < b;
	}

	//! Edges a and b meet somewhere other than the one point two neighbours share.
	bool conflict(int a, int b) const
	{
		if (a == b)
			return false;
		const int a0 = a, a1 = m_verts[a].m_next, b0 = b, b1 = m_verts[b].m_next;
		if (a1 == b0 || b1 == a0)
		{
			const int s = a1 == b0 ? a1 : a0;
			const int pa = s == a1 ? a0 : a1;
			const int pb = s == b0 ? b1 : b0;
			if (cross(s, pa, pb) != 0)
				return false;
			const double dot = (m_verts[pa].m_x - m_verts[s].m_x) * (m_verts[pb].m_x - m_verts[s].m_x)
				+ (m_verts[pa].m_y - m_verts[s].m_y) * (m_verts[pb].m_y - m_verts[s].m_y);
			return dot > 0;
		}
		const double d1 = cross(a0, a1, b0), d2 = cross(a0, a1, b1);
		if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0))
			return false;
		const double d3 = cross(b0, b1, a0), d4 = cross(b0, b1, a1);
		if ((d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0))
			return false;
		if (d1 == 0 && d2 == 0)
		{
			const vertex &p0 = m_verts[a0], &p1 = m_verts[a1], &q0 = m_verts[b0], &q1 = m_verts[b1];
			return std::max(std::min(p0.m_x, p1.m_x), std::min(q0.m_x, q1.m_x))
				<= std::min(std::max(p0.m_x, p1.m_x), std::max(q0.m_x, q1.m_x))
				&& std::max(std::min(p0.m_y, p1.m_y), std::min(q0.m_y, q1.m_y))
				<= std::min(std::max(p0.m_y, p1.m_y), std::max(q0.m_y, q1.m_y));
		}
		return true;
	}

	//! The half-edge after h round the region on h's left: at h's end, the first outgoing one
	//! clockwise from the way back.
	int face_next(int h) const
	{
		const int w = m_to[h];
		const double back = direction(w, m_from[h]);
		const int* b = m_out.data() + m_out_begin[w];
		const int* e = m_out.data() + m_out_begin[w + 1];
		const int* i = std::lower_bound(b, e, back, [this](int x, double a) { return m_angle[x] < a; });
		return i == b ? *(e - 1) : *(i - 1);
	}

	//! A triangle counter-clockwise; one of no area (corners in a line) covers nothing and is left out.
	void emit(int a, int b, int c, std::vector<float>* out)
	{
		const double turn = cross(a, b, c);
		if (turn == 0)
			return;
		if (turn < 0)
			std::swap(b, c);
		for (int v : {a, b, c})
		{
			out->push_back(static_cast<float>(m_verts[v].m_x));
			out->push_back(static_cast<float>(m_verts[v].m_y));
		}
	}

	//! The stack walk down the two chains of a y-monotone region, corners counter-clockwise.
	bool triangulate_monotone(const std::vector<int>& region, std::vector<float>* out)
	{
		const int m = static_cast<int>(region.size());
		if (m < 3)
			return false;
		int top = 0, bottom = 0;
		for (int i = 1; i < m; ++i)
		{
			if (m_rank[region[i]] < m_rank[region[top]])
				top = i;
			if (m_rank[region[i]] > m_rank[region[bottom]])
				bottom = i;
		}
		// Counter-clockwise from the top runs down the left chain to the bottom, then up the
		// right one; each must descend strictly, and the two merge into one downward order.
		const int left_steps = (bottom - top + m) % m;
		const int right_count = m - 1 - left_steps;
		m_sorted.clear();
		m_left.clear();
		m_sorted.push_back(region[top]);
		m_left.push_back(1);
		int li = 1, ri = 1;
		int last_left = region[top], last_right = region[top];
		while (li < left_steps || ri <= right_count)
		{
			++m_steps;
			const int lv = li < left_steps ? region[(top + li) % m] : -1;
			const int rv = ri <= right_count ? region[(top - ri + m) % m] : -1;
			const bool take_left = rv < 0 || (lv >= 0 && m_rank[lv] < m_rank[rv]);
			const int v = take_left ? lv : rv;
			int& chain_last = take_left ? last_left : last_right;
			if (m_rank[v] <= m_rank[chain_last])
				return false;
			chain_last = v;
			m_sorted.push_back(v);
			m_left.push_back(take_left ? 1 : 0);
			if (take_left)
				++li;
			else
				++ri;
		}
		if (m_rank[region[bottom]] <= m_rank[last_left] || m_rank[region[bottom]] <= m_rank[last_right])
			return false;
		m_sorted.push_back(region[bottom]);
		m_left.push_back(1);
		// Stack of corners still waiting for triangles, as positions in m_sorted.
		m_stack.clear();
		m_stack.push_back(0);
		m_stack.push_back(1);
		for (int j = 2; j < m - 1; ++j)
		{
			++m_steps;
			const int uj = m_sorted[j];
			if (m_left[j] != m_left[m_stack.back()])
			{
				for (std::size_t s = 0; s + 1 < m_stack.size(); ++s)
				{
					++m_steps;
					emit(uj, m_sorted[m_stack[s]], m_sorted[m_stack[s + 1]], out);
				}
				m_stack.clear();
				m_stack.push_back(j - 1);
				m_stack.push_back(j);
				continue;
			}
			int last = m_stack.back();
			m_stack.pop_back();
			while (!m_stack.empty())
			{
				++m_steps;
				const int t = m_stack.back();
				const double c = cross(uj, m_sorted[last], m_sorted[t]);
				if (!(m_left[j] ? c < 0 : c > 0))
					break;
				emit(uj, m_sorted[last], m_sorted[t], out);
				last = t;
				m_stack.pop_back();
			}
			m_stack.push_back(last);
			m_stack.push_back(j);
		}
		const int un = m_sorted[m - 1];
		for (std::size_t s = 0; s + 1 < m_stack.size(); ++s)
		{
			++m_steps;
			emit(un, m_sorted[m_stack[s]], m_sorted[m_stack[s + 1]], out);
		}
		return true;
	}

	std::vector<vertex> m_verts;
	std::vector<int> m_order;
	std::vector<int> m_rank;
	std::vector<int> m_helper;
	std::vector<std::pair<int, int>> m_diagonals;
	int m_query = 0;

	std::vector<int> m_from;
	std::vector<int> m_to;
	std::vector<double> m_angle;
	std::vector<int> m_out_begin;
	std::vector<int> m_out;

	std::vector<int> m_sorted;
	std::vector<char> m_left;
	std::vector<int> m_stack;
};

} // namespace

outcome compute(array<float>* result, int path_count, const array<float> paths[])
{
	if (!result || path_count <= 0 || !paths)
		return {false, 0};
	monotone_sweep sweep;
	std::vector<float> out;
	const bool ok = sweep.load(path_count, paths) && sweep.sweep() && sweep.triangulate(&out);
	if (!ok || !result->reserve(result->size() + static_cast<int>(out.size())))
		return {false, sweep.m_steps};
	for (float v : out)
		result->push_back(v);
	return {true, sweep.m_steps};
}

} // namespace sweep_triangulate
} // namespace swfrt
