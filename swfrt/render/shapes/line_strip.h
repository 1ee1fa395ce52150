#ifndef SWFRT_RENDER_LINE_STRIP_H
#define SWFRT_RENDER_LINE_STRIP_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"

namespace swfrt
{

class base_line_style;

//! One polyline drawn with a 0-based line style.
class line_strip : public player_allocated
{
public:
	line_strip() : m_style(-1) {}
	line_strip(int style, const point coords[], int coord_count);

	void display(const base_line_style& style, float ratio) const;

	int m_style;
	array<float> m_coords;
};

} // namespace swfrt

#endif
