#ifndef SWFRT_RENDER_BASE_FILL_STYLE_H
#define SWFRT_RENDER_BASE_FILL_STYLE_H

namespace swfrt
{

//! A paint that a mesh applies to the render handler just before drawing.
class base_fill_style
{
public:
	virtual ~base_fill_style() {}
	virtual void apply(int fill_side, float ratio) const = 0;
};

} // namespace swfrt

#endif
