#ifndef SWFRT_RENDER_BASE_LINE_STYLE_H
#define SWFRT_RENDER_BASE_LINE_STYLE_H

namespace swfrt
{

//! A stroke that a line strip applies to the render handler just before drawing.
class base_line_style
{
public:
	virtual ~base_line_style() {}
	virtual void apply(float ratio) const = 0;
};

} // namespace swfrt

#endif
