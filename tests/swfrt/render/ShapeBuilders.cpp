/*
 * Fills shape definitions for tests by appending paths and styles straight to their lists. Styles
 * are numbered from 1 in the order they are added, and fitBound belongs after the last path
 * because adding a path leaves the bound as it was.
 */
#include "ShapeBuilders.h"

namespace shapetest
{

void addPolygon(swfrt::shape_character_def* s, const std::vector<float>& xy, int fill0, int fill1, int line)
{
	swfrt::path p(xy[0], xy[1], fill0, fill1, line);
	// Control point and anchor coincide, which makes each edge straight.
	for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
		p.m_edges.push_back(swfrt::edge(xy[i], xy[i + 1], xy[i], xy[i + 1]));
	p.m_edges.push_back(swfrt::edge(xy[0], xy[1], xy[0], xy[1]));
	s->m_paths.push_back(p);
}

void addSolidFill(swfrt::shape_character_def* s, unsigned char r, unsigned char g, unsigned char b)
{
	swfrt::fill_style f;
	f.m_color = swfrt::rgba(r, g, b, 255);
	s->m_fill_styles.push_back(f);
}

void addLine(swfrt::shape_character_def* s, int width)
{
	swfrt::line_style l;
	l.m_width = static_cast<uint16_t>(width);
	s->m_line_styles.push_back(l);
}

void addRect(swfrt::shape_character_def* s, float x0, float y0, float x1, float y1, int fill1)
{
	addPolygon(s, {x0, y0, x1, y0, x1, y1, x0, y1}, 0, fill1, 0);
}

void fitBound(swfrt::shape_character_def* s)
{
	s->compute_bound(&s->m_bound);
}

} // namespace shapetest
