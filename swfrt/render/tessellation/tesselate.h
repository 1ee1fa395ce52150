#ifndef SWFRT_RENDER_TESSELATE_H
#define SWFRT_RENDER_TESSELATE_H

#include "swfrt/render/tessellation/curve_flattener.h"
#include "swfrt/render/tessellation/trapezoid_accepter.h"

namespace swfrt
{
namespace tesselate
{

// The trapezoid tessellator: a shape's paths go in edge by edge between begin_shape and
// end_shape; the fills come out at end_shape as trapezoids swept from top to bottom, each path's
// stroke as one polyline at its end_path. Style indices are 0-based, below 0 none. One shape
// at a time (module state, main thread only).

//! A tolerance that is not a positive finite number becomes 1.
void begin_shape(trapezoid_accepter* accepter, float curve_error_tolerance);
//! The next part of the same shape (after a record of new styles): as begin_shape at the same
//! tolerance, but the curve points the shape has had count on, so that its parts share one budget.
void begin_next_part(trapezoid_accepter* accepter);
void begin_path(int style_left, int style_right, int line_style, float ax, float ay);
void add_line_segment(float ax, float ay);
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();
void end_shape();

//! Curves are halved at most this many times and add at most so many points to a shape.
const int k_max_curve_depth = curve_flattener::k_max_depth;
const int k_max_curve_points = curve_flattener::k_max_points;
//! Segments one shape may hold; a shape with more draws no fill.
const int k_max_shape_segments = 1 << 18;
//! Trapezoids and crossing splits one shape may make; past them the shape's fills are refused,
//! so an outline whose segments all cross each other stays bounded.
const int k_max_shape_pieces = 1 << 20;
//! Crossings one shape may split, each adding two segments, so memory stays near the segments'.
const int k_max_shape_crossings = 1 << 16;
//! Segments the sweep of one shape may look at (comparisons and neighbour steps).
const long long k_max_shape_visits = 1LL << 27;

//! The work of the last shape: segments stored, curve points made, trapezoids emitted,
//! crossings split, segments the sweep looked at, and whether its fills were refused.
struct shape_work
{
	int m_segments;
	int m_curve_points;
	long long m_trapezoids;
	long long m_crossings;
	long long m_edge_visits;
	bool m_refused;
};
const shape_work& get_last_shape_work();

} // namespace tesselate
} // namespace swfrt

#endif
