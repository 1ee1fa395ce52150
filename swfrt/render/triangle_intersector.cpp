#include "swfrt/render/triangle_intersector.h"

#include "swfrt/render/tesselator_accepter.h"

namespace swfrt
{

namespace
{

float triangle_orientation(const point t[3])
{
	return (t[1].m_y - t[0].m_y) * (t[2].m_x - t[0].m_x) - (t[1].m_x - t[0].m_x) * (t[2].m_y - t[0].m_y);
}

} // namespace

triangle_intersector::triangle_intersector()
	: m_accepter(new (swf::MEMHINT_DEFAULT) tesselator_accepter(true, false, true))
{
}

triangle_intersector::~triangle_intersector()
{
	delete m_accepter;
}

void triangle_intersector::process(const point a[3], const point b[3], array<point>* out)
{
	out->resize(0);
	if (!m_accepter)
		return;
	m_accepter->begin_polygon();
	m_accepter->begin_contour();
	for (int i = 0; i < 3; ++i)
		m_accepter->add_vertex(a[i].m_x, a[i].m_y);
	m_accepter->end_contour();
	m_accepter->begin_contour();
	const bool reverse = triangle_orientation(a) * triangle_orientation(b) < 0;
	for (int i = 0; i < 3; ++i)
	{
		const point& p = b[reverse ? 2 - i : i];
		m_accepter->add_vertex(p.m_x, p.m_y);
	}
	m_accepter->end_contour();
	m_accepter->end_polygon();
	*out = m_accepter->m_points;
	m_accepter->m_points.resize(0);
}

} // namespace swfrt
