#ifndef SWFRT_RENDER_TRI_STRIPPER_H
#define SWFRT_RENDER_TRI_STRIPPER_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"

namespace swfrt
{

class mesh_set;

//! Joins the trapezoids of one fill style into triangle strips, and the strips into one. Runs are
//! found by their last two points through an index, so joining costs the same per trapezoid
//! however many runs there are.
class tri_stripper : public player_allocated
{
public:
	tri_stripper() : m_last_strip_used(-1), m_visits(0) {}

	//! A trapezoid given by its top corners l0, r0 and its bottom corners l1, r1.
	void add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1);
	//! Hands the joined strip to the set under the style; nothing when no trapezoid came.
	void flush(mesh_set* m, int style) const;
	//! Runs looked at while searching for one to continue, over all trapezoids so far.
	long long get_visits() const { return m_visits; }

	array<array<point> > m_strips;
	int m_last_strip_used;

private:
	//! The bits of a run's last two points.
	struct end_key
	{
		uint32_t m_bits[4];
		bool operator==(const end_key& o) const
		{
			return m_bits[0] == o.m_bits[0] && m_bits[1] == o.m_bits[1] && m_bits[2] == o.m_bits[2]
				&& m_bits[3] == o.m_bits[3];
		}
	};

	static end_key key_of(const point& a, const point& b);
	//! Puts a run into the chain of its end key, which stays in rising run order.
	void link(int strip);
	void unlink(int strip);
	int find_continued(const point& l0, const point& r0);

	//! The first run of each end key; m_next_same_end chains the others, rising.
	hash<end_key, int> m_ends;
	array<int> m_next_same_end;
	long long m_visits;
};

} // namespace swfrt

#endif
