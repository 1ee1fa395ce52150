#ifndef SWFRT_RENDER_TESSELATE_NEW_H
#define SWFRT_RENDER_TESSELATE_NEW_H

#include "swfrt/render/tessellation/mesh_accepter.h"

namespace swfrt
{
namespace tesselate_new
{

// The polygon-joining tessellator: paths go in as for the trapezoid tessellator; at end_shape
// every fill is turned onto the right-hand side of its run, runs of one style are joined end
// to end until they close, and each style's closed runs are triangulated together
// (ear_clip_triangulate). Strokes come
// out at each end_path. One shape at a time (module state, main thread only).

//! A tolerance that is not a positive finite number becomes 1.
void begin_shape(mesh_accepter* accepter, float curve_error_tolerance);
//! The next part of the same shape (after a record of new styles): as begin_shape at the same
//! tolerance, but the curve points the shape has had count on, so that its parts share one budget.
void begin_next_part(mesh_accepter* accepter);
void begin_path(int style_left, int style_right, int line_style, float ax, float ay);
void add_line_segment(float ax, float ay);
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();
//! What end_shape did: the steps it took to join its runs (a lookup of a run's end each).
struct shape_work
{
	long long m_join_steps;
};
shape_work end_shape();

} // namespace tesselate_new
} // namespace swfrt

#endif
