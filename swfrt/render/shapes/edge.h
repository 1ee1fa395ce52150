#ifndef SWFRT_RENDER_EDGE_H
#define SWFRT_RENDER_EDGE_H

namespace swfrt
{

//! One outline segment from where the previous one ended: a quadratic curve through the
//! control point to the anchor, straight when the two are equal.
struct edge
{
	float m_cx;
	float m_cy;
	float m_ax;
	float m_ay;

	edge() : m_cx(0), m_cy(0), m_ax(0), m_ay(0) {}
	//! Coordinates that are not finite are stored as 0.
	edge(float cx, float cy, float ax, float ay);

	bool is_straight() const { return m_cx == m_ax && m_cy == m_ay; }
	void tesselate_curve() const;
	void tesselate_curve_new() const;
};

} // namespace swfrt

#endif
