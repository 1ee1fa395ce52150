#ifndef SWFRT_RENDER_PATH_H
#define SWFRT_RENDER_PATH_H

#include "swfrt/base/array.h"
#include "swfrt/render/shapes/edge.h"

namespace swfrt
{

//! A run of edges with one set of styles: fill 0 on the left, fill 1 on the right, a line;
//! 1-based indices into the shape's styles, 0 or -1 none. An empty path with m_new_shape set
//! separates two sub-shapes.
struct path
{
	int m_fill0;
	int m_fill1;
	int m_line;
	float m_ax;
	float m_ay;
	array<edge> m_edges;
	bool m_new_shape;

	path();
	path(float ax, float ay, int fill0, int fill1, int line);

	void reset(float ax, float ay, int fill0, int fill1, int line);
	bool is_empty() const { return m_edges.empty(); }

	//! Even-odd test of a horizontal ray towards +x; a path without edges or with m_fill0
	//! below 0 contains nothing.
	bool point_test(float x, float y) const;
	void tesselate() const;
	void tesselate_new() const;
};

} // namespace swfrt

#endif
