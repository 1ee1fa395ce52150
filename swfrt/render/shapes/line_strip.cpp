/*
 * Flattens points into x, y pairs and draws them as one polyline. The style is applied first, so
 * that its colour and width are set when the strip is drawn.
 */
#include "swfrt/render/shapes/line_strip.h"

#include "swfrt/render/shapes/base_line_style.h"
#include "swfrt/base/render_handler.h"

namespace swfrt
{

line_strip::line_strip(int style, const point coords[], int coord_count) : m_style(style)
{
	m_coords.resize(coord_count * 2);
	for (int i = 0; i < coord_count; ++i)
	{
		m_coords[2 * i] = coords[i].m_x;
		m_coords[2 * i + 1] = coords[i].m_y;
	}
}

void line_strip::display(const base_line_style& style, float ratio) const
{
	style.apply(ratio);
	if (s_render_handler)
		s_render_handler->draw_line_strip(m_coords.begin(), m_coords.size() / 2);
}

} // namespace swfrt
