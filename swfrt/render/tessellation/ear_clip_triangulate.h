#ifndef SWFRT_RENDER_EAR_CLIP_TRIANGULATE_H
#define SWFRT_RENDER_EAR_CLIP_TRIANGULATE_H

#include "swfrt/base/array.h"

namespace swfrt
{
namespace ear_clip_triangulate
{

//! What a compute did: vertices tried as ears, reflex points looked at, and the sweep's steps
//! (also when it declined the outline).
struct work
{
	long long m_ear_tests;
	long long m_reflex_visits;
	long long m_sweep_steps;
};

//! Triangulates closed paths of x, y pairs (the last point joins the first; outlines, holes and
//! islands together, the filled area left of each path) and appends six values a triangle to
//! result. With a positive debug_halt_step clipping stops after that many ears and debug_edges
//! (when given) receives the remaining outline as x0, y0, x1, y1 segments; with debug_edges,
//! every rejected ear also leaves a cross around its centroid there.
work compute(array<float>* result, int path_count, const array<float> paths[], int debug_halt_step = -1,
	array<float>* debug_edges = nullptr);

//! Outlines of 64 points or more that are plain (see sweep_triangulate) are triangulated by a
//! monotone sweep instead, in O(n log n); the rest, and every call with a debug limit or array,
//! are ear-clipped.

} // namespace ear_clip_triangulate
} // namespace swfrt

#endif
