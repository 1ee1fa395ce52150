#ifndef SWFRT_RENDER_LINE_STYLE_H
#define SWFRT_RENDER_LINE_STYLE_H

#include <cstdint>

#include "swfrt/base/rgba.h"
#include "swfrt/render/shapes/base_line_style.h"
#include "swfrt/render/shapes/fill_style.h"

namespace swfrt
{

class movie_definition_sub;
class stream;

//! A stroke: width and colour reach the renderer; the DefineShape4 extras are kept as read.
class line_style : public base_line_style
{
public:
	line_style();

	void read(stream* in, int tag_type, movie_definition_sub* m);
	void apply(float ratio) const override;

	uint16_t m_width;
	rgba m_color;
	fill_style m_fill_style;
	uint8_t m_start_cap_style;
	uint8_t m_join_style;
	bool m_has_fill;
	bool m_no_hscale;
	bool m_no_vscale;
	bool m_pixel_hinting;
	bool m_no_close;
	uint8_t m_end_cap_style;
	uint16_t m_miter_limit_factor;
};

} // namespace swfrt

#endif
