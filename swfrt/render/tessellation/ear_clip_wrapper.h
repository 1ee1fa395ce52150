#ifndef SWFRT_RENDER_EAR_CLIP_WRAPPER_H
#define SWFRT_RENDER_EAR_CLIP_WRAPPER_H

#include <algorithm>
#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/render/tessellation/grid_index_size.h"

namespace swfrt
{

//! What one triangulation cost: vertices tried as ear corners and reflex points looked at.
struct ear_clip_work
{
	long long m_ear_tests;
	long long m_reflex_visits;
};

//! Ear clipping of closed paths (outlines, holes and islands together): the paths are first
//! bridged into one polygon, then ears (convex corners whose triangle holds no reflex vertex)
//! are cut off. Coincident vertices are handled explicitly, so bridges and touching outlines
//! leave no cracks. The filled area lies left of each path (cross > 0 at a convex corner).
//! `io` names result_type and paths_type, reads the paths and writes the triangles: point_count(paths, i),
//! get_point(paths, i, k, &x, &y), add_triangle(result, x0, y0, x1, y1, x2, y2),
//! reserve(result, values) and add_segment(debug, x0, y0, x1, y1).
template <typename coord_t, typename io>
class ear_clip_wrapper
{
public:
	typedef typename io::result_type result_t;
	typedef typename io::paths_type paths_t;

	//! work (when given) receives what the call cost.
	static void compute(result_t* result, int path_count, const paths_t& paths, int debug_halt_step,
		result_t* debug_edges, ear_clip_work* work = nullptr)
	{
		ear_clip_wrapper clipper(debug_edges);
		clipper.build(path_count, paths);
		clipper.clip(result, debug_halt_step);
		if (work)
			*work = clipper.m_work;
	}

private:
	enum
	{
		k_active = 0,
		k_clipped = 2
	};

	struct poly_vert
	{
		coord_t m_x;
		coord_t m_y;
		int m_next;
		int m_prev;
		int m_state;
	};

	struct path_info
	{
		int m_begin;
		int m_end;
		int m_leftmost;
	};

	//! Points in a uniform grid, a singly linked list per cell.
	struct point_grid
	{
		struct node
		{
			coord_t m_x;
			coord_t m_y;
			int m_vertex;
			int m_next;
		};
		grid_box m_box;
		int m_x_cells;
		int m_y_cells;
		array<int> m_heads;
		array<node> m_nodes;

		void init(const grid_box& box, int items)
		{
			m_box = box;
			grid_index_pick_good_grid_size(&m_x_cells, &m_y_cells, box, items, 0.707f);
			m_heads.resize(m_x_cells * m_y_cells);
			for (int& h : m_heads)
				h = -1;
		}
		int cx(coord_t x) const { return grid_index_cell_clamped(x, m_box.m_min_x, m_box.m_max_x, m_x_cells); }
		int cy(coord_t y) const { return grid_index_cell_clamped(y, m_box.m_min_y, m_box.m_max_y, m_y_cells); }
		void insert(coord_t x, coord_t y, int vertex = -1)
		{
			const int cell = cx(x) + cy(y) * m_x_cells;
			node n = {x, y, vertex, m_heads[cell]};
			m_heads[cell] = m_nodes.size();
			m_nodes.push_back(n);
		}
	};

	//! Edge boxes in a uniform grid; each entry is listed in every cell its box covers, and a
	//! query mark makes one query visit it once.
	struct edge_grid
	{
		struct entry
		{
			grid_box m_box;
			bool m_rising;
			uint32_t m_mark;
		};
		struct link
		{
			int m_entry;
			int m_next;
		};
		point_grid m_cells;
		array<entry> m_entries;
		array<link> m_links;
		uint32_t m_query;

		void init(const grid_box& box, int items)
		{
			m_cells.init(box, items);
			m_query = 0;
		}
		void add(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
		{
			entry e;
			e.m_box.m_min_x = std::min(x0, x1);
			e.m_box.m_max_x = std::max(x0, x1);
			e.m_box.m_min_y = std::min(y0, y1);
			e.m_box.m_max_y = std::max(y0, y1);
			e.m_rising = (x1 - x0) * (y1 - y0) > 0;
			e.m_mark = 0;
			const int id = m_entries.size();
			m_entries.push_back(e);
			for (int y = m_cells.cy(e.m_box.m_min_y); y <= m_cells.cy(e.m_box.m_max_y); ++y)
				for (int x = m_cells.cx(e.m_box.m_min_x); x <= m_cells.cx(e.m_box.m_max_x); ++x)
				{
					int& head = m_cells.m_heads[x + y * m_cells.m_x_cells];
					link l = {id, head};
					head = m_links.size();
					m_links.push_back(l);
				}
		}
		uint32_t next_query()
		{
			if (++m_query == 0)
			{
				for (entry& e : m_entries)
					e.m_mark = 0;
				m_query = 1;
			}
			return m_query;
		}
	};

	explicit ear_clip_wrapper(result_t* debug_edges) : m_debug(debug_edges) {}

	static double cross(coord_t ax, coord_t ay, coord_t bx, coord_t by, coord_t cx, coord_t cy)
	{
		return (static_cast<double>(bx) - ax) * (static_cast<double>(cy) - ay)
			- (static_cast<double>(by) - ay) * (static_cast<double>(cx) - ax);
	}
	double cross(int a, int b, int c) const
	{
		return cross(m_verts[a].m_x, m_verts[a].m_y, m_verts[b].m_x, m_verts[b].m_y, m_verts[c].m_x, m_verts[c].m_y);
	}
	double cross_pt(int a, int b, coord_t x, coord_t y) const
	{
		return cross(m_verts[a].m_x, m_verts[a].m_y, m_verts[b].m_x, m_verts[b].m_y, x, y);
	}
	static int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
	bool coincide(int a, int b) const { return m_verts[a].m_x == m_verts[b].m_x && m_verts[a].m_y == m_verts[b].m_y; }
	bool coincide_pt(int a, coord_t x, coord_t y) const { return m_verts[a].m_x == x && m_verts[a].m_y == y; }
	bool is_clipped(int v) const { return m_verts[v].m_state == k_clipped; }
	int vert_count() const { return m_verts.size(); }

	void build(int path_count, const paths_t& paths)
	{
		int total = 0;
		for (int i = 0; i < path_count; ++i)
			total += io::point_count(paths, i);
		m_verts.reserve((path_count > 0 ? path_count - 1 : 0) * 2 + total);
		m_paths.reserve(path_count);
		bool first = true;
		for (int i = 0; i < path_count; ++i)
		{
			const int n = io::point_count(paths, i);
			if (n == 0)
				continue;
			path_info info = {m_verts.size(), 0, -1};
			for (int k = 0; k < n; ++k)
			{
				poly_vert v;
				io::get_point(paths, i, k, &v.m_x, &v.m_y);
				v.m_next = m_verts.size() + 1;
				v.m_prev = m_verts.size() - 1;
				v.m_state = k_active;
				grow_box(v.m_x, v.m_y, first);
				first = false;
				const int index = m_verts.size();
				m_verts.push_back(v);
				if (info.m_leftmost < 0 || v.m_x < m_verts[info.m_leftmost].m_x
					|| (v.m_x == m_verts[info.m_leftmost].m_x && v.m_y < m_verts[info.m_leftmost].m_y))
					info.m_leftmost = index;
			}
			m_verts.back().m_next = info.m_begin;
			m_verts[info.m_begin].m_prev = m_verts.size() - 1;
			info.m_end = m_verts.size();
			m_paths.push_back(info);
		}
		build_reflex_grid();
		sort_and_remap();
		if (m_paths.size() > 1)
		{
			join_paths_into_one_poly();
			sort_and_remap();
		}
	}

	void grow_box(coord_t x, coord_t y, bool first)
	{
		if (first)
		{
			m_box.m_min_x = m_box.m_max_x = x;
			m_box.m_min_y = m_box.m_max_y = y;
			return;
		}
		m_box.m_min_x = std::min<float>(m_box.m_min_x, x);
		m_box.m_max_x = std::max<float>(m_box.m_max_x, x);
		m_box.m_min_y = std::min<float>(m_box.m_min_y, y);
		m_box.m_max_y = std::max<float>(m_box.m_max_y, y);
	}

	void build_reflex_grid()
	{
		if (m_verts.empty())
			m_box = grid_box{0, 0, 0, 0};
		m_reflex.init(m_box, vert_count() / 2);
		for (const path_info& p : m_paths)
		{
			if (p.m_end - p.m_begin <= 2)
				continue;
			for (int v = p.m_begin; v < p.m_end; ++v)
				if (cross(m_verts[v].m_prev, v, m_verts[v].m_next) <= 0)
					m_reflex.insert(m_verts[v].m_x, m_verts[v].m_y, v);
		}
	}

	void sort_and_remap()
	{
		const int n = vert_count();
		array<int> order;
		order.resize(n);
		for (int i = 0; i < n; ++i)
			order[i] = i;
		std::sort(order.begin(), order.end(), [this](int a, int b) {
			if (m_verts[a].m_x != m_verts[b].m_x)
				return m_verts[a].m_x < m_verts[b].m_x;
			return m_verts[a].m_y < m_verts[b].m_y;
		});
		array<int> new_index;
		new_index.resize(n);
		for (int i = 0; i < n; ++i)
			new_index[order[i]] = i;
		array<poly_vert> sorted;
		sorted.resize(n);
		for (int i = 0; i < n; ++i)
		{
			sorted[i] = m_verts[order[i]];
			sorted[i].m_next = new_index[sorted[i].m_next];
			sorted[i].m_prev = new_index[sorted[i].m_prev];
		}
		m_verts = sorted;
		for (path_info& p : m_paths)
			if (p.m_leftmost >= 0)
				p.m_leftmost = new_index[p.m_leftmost];
		for (typename point_grid::node& node : m_reflex.m_nodes)
			if (node.m_vertex >= 0 && node.m_vertex < n)
				node.m_vertex = new_index[node.m_vertex];
	}

	bool bridge_crosses(int h, int o, const typename edge_grid::entry& e) const
	{
		const coord_t e0x = e.m_box.m_min_x, e1x = e.m_box.m_max_x;
		const coord_t e0y = e.m_rising ? e.m_box.m_min_y : e.m_box.m_max_y;
		const coord_t e1y = e.m_rising ? e.m_box.m_max_y : e.m_box.m_min_y;
		const bool point_edge = e0x == e1x && e0y == e1y;
		if (coincide(h, o) && point_edge && coincide_pt(h, e0x, e0y))
			return false;
		const int s = sign(cross(e0x, e0y, e1x, e1y, m_verts[h].m_x, m_verts[h].m_y));
		if (s == 0)
			return false;
		if (s * sign(cross(e0x, e0y, e1x, e1y, m_verts[o].m_x, m_verts[o].m_y)) >= 0)
			return false;
		return sign(cross_pt(h, o, e0x, e0y)) * sign(cross_pt(h, o, e1x, e1y)) <= 0;
	}

	bool any_edge_crosses(edge_grid& grid, int h, int o)
	{
		const uint32_t query = grid.next_query();
		const point_grid& cells = grid.m_cells;
		const coord_t min_x = std::min(m_verts[h].m_x, m_verts[o].m_x), max_x = std::max(m_verts[h].m_x, m_verts[o].m_x);
		const coord_t min_y = std::min(m_verts[h].m_y, m_verts[o].m_y), max_y = std::max(m_verts[h].m_y, m_verts[o].m_y);
		for (int y = cells.cy(min_y); y <= cells.cy(max_y); ++y)
			for (int x = cells.cx(min_x); x <= cells.cx(max_x); ++x)
				for (int l = cells.m_heads[x + y * cells.m_x_cells]; l >= 0; l = grid.m_links[l].m_next)
				{
					typename edge_grid::entry& e = grid.m_entries[grid.m_links[l].m_entry];
					if (e.m_mark == query)
						continue;
					e.m_mark = query;
					if (bridge_crosses(h, o, e))
						return true;
				}
		return false;
	}

	void join_paths_into_one_poly()
	{
		array<path_info> order;
		for (const path_info& p : m_paths)
			if (p.m_leftmost >= 0)
				order.push_back(p);
		std::sort(order.begin(), order.end(),
			[](const path_info& a, const path_info& b) { return a.m_leftmost < b.m_leftmost; });
		edge_grid grid;
		grid.init(m_box, vert_count());
		for (int v = 0; v < vert_count(); ++v)
		{
			const poly_vert& a = m_verts[v];
			const poly_vert& b = m_verts[a.m_next];
			grid.add(a.m_x, a.m_y, b.m_x, b.m_y);
		}
		for (int i = 1; i < order.size(); ++i)
		{
			const int h = order[i].m_leftmost;
			if (h <= 0)
				continue;
			int o = h - 1;
			for (int candidate = h - 1; candidate >= 0; --candidate)
				if (!any_edge_crosses(grid, h, candidate))
				{
					o = candidate;
					break;
				}
			bridge(h, o);
			grid.add(m_verts[h].m_x, m_verts[h].m_y, m_verts[o].m_x, m_verts[o].m_y);
		}
	}

	void bridge(int h, int o)
	{
		const int hc = vert_count();
		const int oc = hc + 1;
		const poly_vert h_copy = m_verts[h];
		const poly_vert o_copy = m_verts[o];
		m_verts.push_back(h_copy);
		m_verts.push_back(o_copy);
		const int h_prev = h_copy.m_prev;
		const int o_next = o_copy.m_next;
		m_verts[h].m_prev = o;
		m_verts[o].m_next = h;
		m_verts[hc].m_next = oc;
		m_verts[oc].m_prev = hc;
		m_verts[h_prev].m_next = hc;
		m_verts[o_next].m_prev = oc;
	}

	void mark_rejected_ear(int p, int v, int b)
	{
		if (!m_debug)
			return;
		const float cx = (m_verts[p].m_x + m_verts[v].m_x + m_verts[b].m_x) / 3.0f;
		const float cy = (m_verts[p].m_y + m_verts[v].m_y + m_verts[b].m_y) / 3.0f;
		io::add_segment(m_debug, cx - 200, cy - 200, cx + 200, cy + 200);
		io::add_segment(m_debug, cx - 200, cy + 200, cx + 200, cy - 200);
	}

	//! The first vertex of the run of vertices coinciding with v.
	int run_head(int v) const
	{
		while (v > 0 && coincide(v - 1, v))
			--v;
		return v;
	}

	//! Whether some unclipped vertex at v's point still turns right or runs straight. Clipping
	//! only ever makes the corners that remain more convex, so a point that stops being reflex
	//! never becomes reflex again.
	bool reflex_point_live(int v)
	{
		for (int u = run_head(v); u < vert_count() && coincide(u, v); ++u)
		{
			++m_work.m_reflex_visits;
			if (!is_clipped(u) && cross(m_verts[u].m_prev, u, m_verts[u].m_next) <= 0)
				return true;
		}
		return false;
	}

	//! The x extent of the triangle p, v, b within the band y0 <= y <= y1: the ends of its edges
	//! clipped to the band. False when it does not reach the band.
	bool band_extent(int p, int v, int b, coord_t y0, coord_t y1, coord_t* x0, coord_t* x1) const
	{
		const int corners[3] = {p, v, b};
		bool any = false;
		for (int k = 0; k < 3; ++k)
		{
			const poly_vert& a = m_verts[corners[k]];
			const poly_vert& c = m_verts[corners[(k + 1) % 3]];
			const double lo = std::max<double>(y0, std::min(a.m_y, c.m_y));
			const double hi = std::min<double>(y1, std::max(a.m_y, c.m_y));
			if (lo > hi)
				continue;
			const double dy = static_cast<double>(c.m_y) - a.m_y;
			for (double y : {lo, hi})
			{
				const double t = dy != 0 ? (y - a.m_y) / dy : 0.0;
				const coord_t x = static_cast<coord_t>(a.m_x + t * (static_cast<double>(c.m_x) - a.m_x));
				*x0 = any ? std::min(*x0, x) : x;
				*x1 = any ? std::max(*x1, x) : x;
				any = true;
			}
		}
		return any;
	}

	//! A reflex point inside or on the triangle p, v, b other than its corners (its vertex), or
	//! -1. Only the cells the triangle crosses are looked at, row by row; points that are no
	//! longer reflex leave the grid as they are met.
	int reflex_point_inside(int p, int v, int b)
	{
		const coord_t min_x = std::min({m_verts[p].m_x, m_verts[v].m_x, m_verts[b].m_x});
		const coord_t max_x = std::max({m_verts[p].m_x, m_verts[v].m_x, m_verts[b].m_x});
		const coord_t min_y = std::min({m_verts[p].m_y, m_verts[v].m_y, m_verts[b].m_y});
		const coord_t max_y = std::max({m_verts[p].m_y, m_verts[v].m_y, m_verts[b].m_y});
		const double cell_h = m_reflex.m_y_cells > 0
			? (static_cast<double>(m_reflex.m_box.m_max_y) - m_reflex.m_box.m_min_y) / m_reflex.m_y_cells
			: 0.0;
		const int last_row = m_reflex.cy(max_y);
		for (int y = m_reflex.cy(min_y); y <= last_row; ++y)
		{
			// The band of this row, widened to the triangle's own extent at the grid's edges.
			coord_t y0 = static_cast<coord_t>(m_reflex.m_box.m_min_y + cell_h * y);
			coord_t y1 = static_cast<coord_t>(m_reflex.m_box.m_min_y + cell_h * (y + 1));
			if (y == m_reflex.cy(min_y) || y0 < min_y)
				y0 = min_y;
			if (y == last_row || y1 > max_y)
				y1 = max_y;
			coord_t x0 = min_x, x1 = max_x;
			if (!band_extent(p, v, b, y0, y1, &x0, &x1))
				continue;
			for (int x = m_reflex.cx(x0); x <= m_reflex.cx(x1); ++x)
			{
				int* link = &m_reflex.m_heads[x + y * m_reflex.m_x_cells];
				while (*link >= 0)
				{
					const typename point_grid::node& pt = m_reflex.m_nodes[*link];
					++m_work.m_reflex_visits;
					// Points at a corner or outside the box never block; only the others are
					// checked for still being reflex, which walks the run of their point.
					if (coincide_pt(p, pt.m_x, pt.m_y) || coincide_pt(v, pt.m_x, pt.m_y) || coincide_pt(b, pt.m_x, pt.m_y)
						|| pt.m_x < min_x || pt.m_x > max_x || pt.m_y < min_y || pt.m_y > max_y)
					{
						link = &m_reflex.m_nodes[*link].m_next;
						continue;
					}
					if (!reflex_point_live(pt.m_vertex))
					{
						*link = pt.m_next;
						continue;
					}
					link = &m_reflex.m_nodes[*link].m_next;
					if (cross_pt(p, v, pt.m_x, pt.m_y) >= 0 && cross_pt(v, b, pt.m_x, pt.m_y) >= 0
						&& cross_pt(b, p, pt.m_x, pt.m_y) >= 0)
						return pt.m_vertex;
				}
			}
		}
		return -1;
	}

	int choose_third_corner(int p, int v, int lo, int hi) const
	{
		int b = -1;
		for (int i = lo; i < hi; ++i)
		{
			const int n = m_verts[i].m_next;
			if (is_clipped(n) || !(cross(p, v, n) > 0))
				continue;
			if (b >= 0 && cross(p, v, b) > 0 && cross(v, b, n) < 0)
				continue;
			b = n;
		}
		return b;
	}

	bool run_blocks_ear(int p, int v, int b, int lo, int hi) const
	{
		for (int i = lo; i < hi; ++i)
		{
			const int q = m_verts[i].m_prev;
			if (is_clipped(q) || coincide(q, p) || coincide(q, b) || !(cross(p, v, q) > 0))
				continue;
			if (!(cross(p, v, b) > 0 && cross(v, b, q) < 0))
				return true;
		}
		int p_count = 0, b_count = 0;
		for (int i = lo; i < hi; ++i)
		{
			const int q = m_verts[i].m_prev;
			const int n = m_verts[i].m_next;
			if (is_clipped(q))
				continue;
			if (coincide(q, b))
				--b_count;
			else if (coincide(q, p))
				++p_count;
			if (coincide(n, b))
				++b_count;
			else if (coincide(n, p))
				--p_count;
		}
		return (p_count > 0 ? p_count : b_count) <= 0;
	}

	int find_ear_vertex(int p, int v)
	{
		if (coincide(p, v))
			return m_verts[v].m_next == p ? -1 : m_verts[v].m_next;
		int lo = v, hi = v + 1;
		while (lo > 0 && coincide(lo - 1, v))
			--lo;
		while (hi < vert_count() && coincide(hi, v))
			++hi;
		const int b = choose_third_corner(p, v, lo, hi);
		if (b < 0)
			return -1;
		if (run_blocks_ear(p, v, b, lo, hi))
		{
			mark_rejected_ear(p, v, b);
			return -1;
		}
		const int blocker = reflex_point_inside(p, v, b);
		if (blocker >= 0)
		{
			wait_for(v, run_head(blocker));
			mark_rejected_ear(p, v, b);
			return -1;
		}
		return b;
	}

	//! v is tried again once the reflex point at head is gone.
	void wait_for(int v, int head)
	{
		const typename waiting::node n = {v, m_waiting.m_heads[head]};
		m_waiting.m_heads[head] = m_waiting.m_nodes.size();
		m_waiting.m_nodes.push_back(n);
	}

	void mark_dirty(int v)
	{
		if (m_dirty[v])
			return;
		m_dirty[v] = 1;
		m_queue.push_back(v);
	}

	//! After a clip at v between p and e: the runs at p and e have new neighbours, and ears that
	//! waited for a reflex point which the clip made convex or removed may be cut now.
	void after_clip(int p, int v, int e)
	{
		for (int x : {p, v, e})
		{
			const int head = run_head(x);
			for (int u = head; u < vert_count() && coincide(u, head); ++u)
				mark_dirty(u);
			if (m_waiting.m_heads[head] < 0 || reflex_point_live(head))
				continue;
			for (int w = m_waiting.m_heads[head]; w >= 0; w = m_waiting.m_nodes[w].m_next)
				mark_dirty(m_waiting.m_nodes[w].m_vertex);
			m_waiting.m_heads[head] = -1;
		}
	}

	//! Vertices are tried in index order, and after each ear the corners it touched first; once
	//! tried, a vertex is tried again only when its neighbourhood changed or the reflex point that
	//! blocked it went away, so no scan starts over however far apart a clip's neighbours lie.
	void clip(result_t* result, int debug_halt_step)
	{
		const int n = vert_count();
		if (n > 2)
			io::reserve(result, (n - 2) * 6);
		m_dirty.resize(n);
		m_waiting.m_heads.resize(n);
		for (int i = 0; i < n; ++i)
		{
			m_dirty[i] = 0;
			m_waiting.m_heads[i] = -1;
		}
		int cursor = 0;
		int ears = 0;
		for (;;)
		{
			int v;
			if (!m_queue.empty())
			{
				v = m_queue.back();
				m_queue.pop_back();
				m_dirty[v] = 0;
			}
			else if (cursor < n)
				v = cursor++;
			else
				break;
			++m_work.m_ear_tests;
			const int p = m_verts[v].m_prev;
			if (is_clipped(v) || p == v)
				continue;
			const int e = find_ear_vertex(p, v);
			if (e < 0)
				continue;
			const int next = m_verts[v].m_next;
			if (e != next)
			{
				const int e_prev = m_verts[e].m_prev;
				m_verts[e_prev].m_next = next;
				m_verts[next].m_prev = e_prev;
				m_verts[v].m_next = e;
				m_verts[e].m_prev = v;
			}
			m_verts[v].m_state = k_clipped;
			m_verts[v].m_next = m_verts[v].m_prev = v;
			m_verts[p].m_next = e;
			m_verts[e].m_prev = p;
			after_clip(p, v, e);
			if (p != e && v != e)
				io::add_triangle(result, m_verts[p].m_x, m_verts[p].m_y, m_verts[v].m_x, m_verts[v].m_y, m_verts[e].m_x,
					m_verts[e].m_y);
			if (debug_halt_step > 0 && ++ears >= debug_halt_step)
			{
				dump_outline();
				break;
			}
		}
	}

	void dump_outline()
	{
		if (!m_debug)
			return;
		for (int v = 0; v < vert_count(); ++v)
			if (!is_clipped(v))
			{
				const poly_vert& a = m_verts[v];
				const poly_vert& b = m_verts[a.m_next];
				io::add_segment(m_debug, a.m_x, a.m_y, b.m_x, b.m_y);
			}
	}

	//! Per reflex point (the head of its run), the vertices whose ear it blocked.
	struct waiting
	{
		struct node
		{
			int m_vertex;
			int m_next;
		};
		array<int> m_heads;
		array<node> m_nodes;
	};

	result_t* m_debug;
	array<poly_vert> m_verts;
	array<path_info> m_paths;
	grid_box m_box = {0, 0, 0, 0};
	point_grid m_reflex;
	waiting m_waiting;
	array<char> m_dirty;
	//! The vertices to try again, latest first, so clipping stays near the last ear.
	array<int> m_queue;

	ear_clip_work m_work = ear_clip_work();
};

} // namespace swfrt

#endif
