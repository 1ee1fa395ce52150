#ifndef SWFRT_RENDER_TRI_STRIPPER_H
#define SWFRT_RENDER_TRI_STRIPPER_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"

namespace swfrt
{

class mesh_set;

//! Joins the trapezoids of one fill style into triangle strips, and the strips into one.
class tri_stripper : public player_allocated
{
public:
	tri_stripper() : m_last_strip_used(-1) {}

	//! A trapezoid given by its top corners l0, r0 and its bottom corners l1, r1.
	void add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1);
	//! Hands the joined strip to the set under the style; nothing when no trapezoid came.
	void flush(mesh_set* m, int style) const;

	array<array<point> > m_strips;
	int m_last_strip_used;

private:
	bool continues(int strip, const point& l0, const point& r0) const;
};

} // namespace swfrt

#endif
