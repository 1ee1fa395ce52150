/*
 * Turns pen calls into styles and paths of the shape. Style calls and pen moves open a new path
 * through add_path, and lines and curves append edges to the open one. Both routes flush the
 * shape's cache so that stale geometry is not reused.
 */
#include "swfrt/render/shapes/canvas.h"

#include "swfrt/base/allocator.h"

namespace swfrt
{

namespace
{

drawing_api* canvas_make_pen(player* p)
{
	return new (swf::MEMHINT_DEFAULT) canvas(p);
}

} // namespace

canvas::canvas(player*) : m_pen_x(0), m_pen_y(0), m_current_fill(0), m_current_line(0), m_current_path(-1) {}

canvas::~canvas() {}

void canvas::begin_fill(const rgba& color)
{
	fill_style style;
	style.m_type = fill_style::SOLID;
	style.m_color = color;
	m_fill_styles.push_back(style);
	// The size after the push is the new style's 1-based index, leaving 0 for no fill.
	m_current_fill = m_fill_styles.size();
	add_path(true);
}

void canvas::end_fill()
{
	if (m_current_path >= 0)
		close_path();
	// With no open path, the next edge starts a new shape; the line style stays current.
	m_current_path = -1;
	m_current_fill = 0;
}

void canvas::set_line_style(uint16_t width, const rgba& color)
{
	line_style style;
	style.m_width = width;
	style.m_color = color;
	m_line_styles.push_back(style);
	m_current_line = m_line_styles.size();
	add_path(false);
}

void canvas::clear_line_style()
{
	m_current_line = 0;
	add_path(false);
}

void canvas::move_to(float x, float y)
{
	if (x == m_pen_x && y == m_pen_y)
		return;
	m_pen_x = x;
	m_pen_y = y;
	add_path(false);
}

void canvas::line_to(float x, float y)
{
	// A straight edge is a curve whose control point equals its anchor.
	append_edge(x, y, x, y);
}

void canvas::curve_to(float control_x, float control_y, float anchor_x, float anchor_y)
{
	append_edge(control_x, control_y, anchor_x, anchor_y);
}

void canvas::close_path()
{
	if (m_current_path < 0 || m_current_path >= m_paths.size())
		return;
	path& open = m_paths[m_current_path];
	if (open.m_edges.empty())
		return;
	const edge& last = open.m_edges.back();
	// An outline 0,0 to 100,0 to 100,50 gains an edge back to 0,0; one already ending there gains
	// none. The pen stays put.
	if (last.m_ax != open.m_ax || last.m_ay != open.m_ay)
		open.m_edges.push_back(edge(open.m_ax, open.m_ay, open.m_ax, open.m_ay));
}

void canvas::add_path(bool new_shape)
{
	if (m_current_path >= 0 && m_current_fill != 0)
		close_path();
	path fresh(m_pen_x, m_pen_y, m_current_fill, 0, m_current_line);
	fresh.m_new_shape = new_shape;
	m_paths.push_back(fresh);
	m_current_path = m_paths.size() - 1;
	flush_cache();
}

void canvas::append_edge(float control_x, float control_y, float anchor_x, float anchor_y)
{
	// Must precede the pen update, because the new path starts at the old pen position.
	if (m_current_path < 0)
		add_path(true);
	m_pen_x = anchor_x;
	m_pen_y = anchor_y;
	m_paths[m_current_path].m_edges.push_back(edge(control_x, control_y, anchor_x, anchor_y));
	flush_cache();
}

void register_canvas()
{
	set_drawing_api_factory(canvas_make_pen);
}

} // namespace swfrt
