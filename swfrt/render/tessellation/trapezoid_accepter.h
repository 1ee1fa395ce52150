#ifndef SWFRT_RENDER_TRAPEZOID_ACCEPTER_H
#define SWFRT_RENDER_TRAPEZOID_ACCEPTER_H

#include "swfrt/base/point.h"

namespace swfrt
{
namespace tesselate
{

//! One filled trapezoid of a slab: top y0, bottom y1 (y0 < y1), the left and right sides' x at each.
struct trapezoid
{
	float m_y0;
	float m_y1;
	float m_lx0;
	float m_lx1;
	float m_rx0;
	float m_rx1;
};

//! Receives what the trapezoid tessellator makes of a shape.
class trapezoid_accepter
{
public:
	virtual ~trapezoid_accepter() {}
	virtual void accept_trapezoid(int style, const trapezoid& tr) = 0;
	virtual void accept_line_strip(int style, const point coords[], int coord_count) = 0;
	//! The shape's fills are refused: forget the trapezoids it sent so far.
	virtual void drop_trapezoids() {}
};

} // namespace tesselate
} // namespace swfrt

#endif
