/*
 * Forwards a segment's control and anchor points to one of two tessellators; the start point is
 * not stored, so segments have to be handed over in outline order.
 */
#include "swfrt/render/shapes/edge.h"

#include "swfrt/base/finite.h"
#include "swfrt/render/tessellation/tesselate.h"
#include "swfrt/render/tessellation/tesselate_new.h"

namespace swfrt
{

edge::edge(float cx, float cy, float ax, float ay)
	: m_cx(finite_or_zero(cx)), m_cy(finite_or_zero(cy)), m_ax(finite_or_zero(ax)), m_ay(finite_or_zero(ay))
{
}

void edge::tesselate_curve() const
{
	tesselate::add_curve_segment(m_cx, m_cy, m_ax, m_ay);
}

void edge::tesselate_curve_new() const
{
	tesselate_new::add_curve_segment(m_cx, m_cy, m_ax, m_ay);
}

} // namespace swfrt
