#ifndef SWFRT_RENDER_TESSELATE_H
#define SWFRT_RENDER_TESSELATE_H

#include "swfrt/render/trapezoid_accepter.h"

namespace swfrt
{
namespace tesselate
{

// The trapezoid tessellator: a shape's paths go in edge by edge between begin_shape and
// end_shape; the fills come out as trapezoids of horizontal slabs at end_shape, each path's
// stroke as one polyline at its end_path. Style indices are 0-based, below 0 none. One shape
// at a time (module state, main thread only).

//! A tolerance that is not a positive finite number becomes 1.
void begin_shape(trapezoid_accepter* accepter, float curve_error_tolerance);
void begin_path(int style_left, int style_right, int line_style, float ax, float ay);
void add_line_segment(float ax, float ay);
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();
void end_shape();

//! Curves are halved at most this many times (2^16 segments), so a tolerance far below the
//! curve's size cannot run away.
const int k_max_curve_depth = 16;

} // namespace tesselate
} // namespace swfrt

#endif
