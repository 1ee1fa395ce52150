#ifndef SWFRT_RENDER_TRAPEZOID_SWEEP_H
#define SWFRT_RENDER_TRAPEZOID_SWEEP_H

#include <deque>
#include <queue>
#include <set>
#include <vector>

#include "swfrt/base/point.h"
#include "swfrt/render/tessellation/trapezoid_accepter.h"

namespace swfrt
{
namespace tesselate
{

//! An outline segment with its fill styles; it points down (begin.y <= end.y), so its left
//! style fills the side of larger x.
struct fill_segment
{
	point m_begin;
	point m_end;
	int m_left_style;
	int m_right_style;
};

//! Cuts the fills of a shape's segments into trapezoids with one sweep from top to bottom. The
//! active segments are kept ordered by x; at each end point or crossing only the spans beside the
//! segments that changed are closed and reopened, so a span that goes on across many events
//! comes out as one trapezoid and each event costs a logarithmic number of comparisons. A span
//! takes the style of the segment on its left (its left style, or its right style while the
//! leftmost segment has only a right style); coincident segments with mirrored styles cancel.
//! Crossing segments are split where they cross.
class trapezoid_sweep
{
public:
	trapezoid_sweep() = default;
	trapezoid_sweep(const trapezoid_sweep&) = delete;
	trapezoid_sweep& operator=(const trapezoid_sweep&) = delete;

	struct budget
	{
		//! Trapezoids plus crossing splits; past it the shape is refused.
		long long m_max_pieces;
		//! Crossing splits alone (each adds two segments); past it the shape is refused.
		long long m_max_crossings;
		//! Segments looked at (comparisons and neighbour steps); past it the shape is refused.
		long long m_max_visits;
	};
	struct work
	{
		long long m_trapezoids;
		long long m_crossings;
		long long m_visits;
	};

	//! False when the budget ran out: the trapezoids sent so far are then incomplete.
	bool run(const fill_segment* segments, int count, const budget& limits, trapezoid_accepter* accepter);
	const work& get_work() const { return m_work; }

private:
	struct active;
	struct order
	{
		trapezoid_sweep* m_sweep;
		bool operator()(const active* a, const active* b) const;
	};
	typedef std::set<active*, order> active_set;

	struct active
	{
		point m_top;
		point m_bottom;
		int m_left_style;
		int m_right_style;
		double m_dxdy;
		long long m_id;
		bool m_alive;
		long long m_dirty_event;
		//! The right neighbour whose crossing with this segment is already scheduled.
		active* m_crossing_right;
		active_set::iterator m_at;
		//! The span this segment opened on its right, if any.
		bool m_open;
		float m_open_y;
		float m_open_lx;
		float m_open_rx;
		int m_open_style;
		active* m_open_right;
	};
	struct end_event
	{
		float m_y;
		active* m_segment;
		bool operator>(const end_event& o) const { return m_y > o.m_y; }
	};
	struct crossing_event
	{
		float m_y;
		active* m_left;
		active* m_right;
		bool operator>(const crossing_event& o) const { return m_y > o.m_y; }
	};

	float x_at(const active* a, float y) const;
	active* make(const point& top, const point& bottom, int left_style, int right_style);
	void insert(active* a);
	void remove(active* a);
	void split_crossing(active* left, active* right);
	active* next_of(const active* a);
	active* prev_of(const active* a);
	bool coincident(const active* a, const active* b) const;
	bool cancelled(active* a);
	active* effective_right(active* a);
	active* effective_left(active* a);
	void mark_dirty(active* a);
	void refresh(active* a);
	void close_span(active* a);
	void check_crossing(active* left, active* right);
	bool leftmost_has_only_right_style();
	bool over_budget() const;

	trapezoid_accepter* m_accepter = nullptr;
	budget m_budget = budget();
	work m_work = work();
	float m_y = 0.0f;
	long long m_event = 0;
	bool m_right_in_charge = false;
	std::deque<active> m_segments;
	active_set m_active{order{this}};
	std::priority_queue<end_event, std::vector<end_event>, std::greater<end_event> > m_ends;
	std::priority_queue<crossing_event, std::vector<crossing_event>, std::greater<crossing_event> > m_crossings;
	std::vector<active*> m_dirty;
};

} // namespace tesselate
} // namespace swfrt

#endif
