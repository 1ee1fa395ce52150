#ifndef SWFRT_BASE_RENDER_HANDLER_H
#define SWFRT_BASE_RENDER_HANDLER_H

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class bitmap_info;
struct cxform;
struct matrix;
struct rgba;

// stand-in until the render handler is built
//! The renderer that shapes draw through: styles are set, then geometry in shape coordinates
//! is drawn with the matrix and colour transform set last.
class render_handler : public player_allocated
{
public:
	enum bitmap_wrap_mode
	{
		WRAP_REPEAT = 0,
		WRAP_CLAMP = 1
	};

	virtual ~render_handler() {}

	virtual void set_matrix(const matrix& m) = 0;
	virtual void set_cxform(const cxform& cx) = 0;

	virtual void fill_style_disable(int side) = 0;
	virtual void fill_style_color(int side, const rgba& color) = 0;
	//! Texture coordinates are the matrix applied to a vertex, divided by the bitmap's size.
	virtual void fill_style_bitmap(int side, bitmap_info* bi, const matrix& m, bitmap_wrap_mode wrap) = 0;
	virtual void line_style_disable() = 0;
	virtual void line_style_color(rgba color) = 0;
	//! In twips.
	virtual void line_style_width(float width) = 0;

	//! One triangle strip of x, y pairs with the current fill.
	virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
	virtual void draw_triangle_list(const void* coords, int vertex_count, const unsigned short* indices,
		int index_count) = 0;
	//! A polyline with the current line style.
	virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
};

//! The installed renderer; null while none is, and callers then skip their drawing calls.
extern render_handler* s_render_handler;

} // namespace swfrt

#endif
