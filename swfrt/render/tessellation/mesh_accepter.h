#ifndef SWFRT_RENDER_MESH_ACCEPTER_H
#define SWFRT_RENDER_MESH_ACCEPTER_H

#include "swfrt/base/point.h"

namespace swfrt
{
namespace tesselate_new
{

//! Receives the triangle lists and polylines of the polygon-joining tessellator.
class mesh_accepter
{
public:
	virtual ~mesh_accepter() {}
	virtual void begin_triangles(int style, int triangle_count) = 0;
	//! Three vertices a triangle, as x, y pairs.
	virtual void accept_triangles(const float coords[], int vertex_count) = 0;
	virtual void end_triangles() = 0;
	virtual void accept_line_strip(int style, const point coords[], int point_count) = 0;
	virtual void end_shape() = 0;
};

} // namespace tesselate_new
} // namespace swfrt

#endif
