/*
 * Reads a stroke record and passes its colour and width to the renderer. Tag 83 puts cap, join and
 * flag bits after the width; other tags go straight to the colour.
 */
#include "swfrt/render/shapes/line_style.h"

#include "swfrt/base/stream.h"
#include "swfrt/base/render_handler.h"

namespace swfrt
{

namespace
{

const int k_line_define_shape4 = 83;
const int k_line_miter_join = 2;

} // namespace

line_style::line_style()
	: m_width(0), m_start_cap_style(0), m_join_style(0), m_has_fill(false), m_no_hscale(false),
	  m_no_vscale(false), m_pixel_hinting(false), m_no_close(false), m_end_cap_style(0), m_miter_limit_factor(0)
{
}

void line_style::read(stream* in, int tag_type, movie_definition_sub* m)
{
	m_width = in->read_u16();
	if (tag_type != k_line_define_shape4)
	{
		m_color.read(in, tag_type);
		return;
	}
	m_start_cap_style = static_cast<uint8_t>(in->read_uint(2));
	m_join_style = static_cast<uint8_t>(in->read_uint(2));
	m_has_fill = in->read_bool();
	m_no_hscale = in->read_bool();
	m_no_vscale = in->read_bool();
	m_pixel_hinting = in->read_bool();
	// Unused bits, read to keep the place: the fields from the start cap to the end cap make 16
	// bits, so what follows starts on a whole byte.
	in->read_uint(5);
	m_no_close = in->read_bool();
	m_end_cap_style = static_cast<uint8_t>(in->read_uint(2));
	// The limit is in the stream for miter joins alone; reading it otherwise would shift the rest.
	if (m_join_style == k_line_miter_join)
		m_miter_limit_factor = in->read_u16();
	// A fill takes the colour's place in the record, so m_color then keeps its default.
	if (m_has_fill)
		m_fill_style.read(in, tag_type, m);
	else
		m_color.read_rgba(in);
}

void line_style::apply(float) const
{
	render_handler* rh = s_render_handler;
	if (!rh)
		return;
	rh->line_style_color(m_color);
	rh->line_style_width(static_cast<float>(m_width));
}

} // namespace swfrt
