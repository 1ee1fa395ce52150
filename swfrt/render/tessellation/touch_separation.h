#ifndef SWFRT_RENDER_TOUCH_SEPARATION_H
#define SWFRT_RENDER_TOUCH_SEPARATION_H

#include "swfrt/base/array.h"
#include "swfrt/render/tessellation/sweep_triangulate.h"

namespace swfrt
{
namespace touch_separation
{

//! Triangulates with the sweep closed paths (x, y pairs, filled area on the left) that touch
//! themselves or each other at points they share: every copy of a shared point moves a little
//! into the filled side of its corner, the sweep cuts the outlines so parted, and the triangles
//! get the shared points back, so that every corner is an input point. False, with result as it
//! was, when no point is shared, an edge at a shared point has no length, or the sweep refuses
//! the parted outlines. The steps are the sweep's, when it got as far as the sweep.
sweep_triangulate::outcome compute(array<float>* result, int path_count, const array<float> paths[]);

} // namespace touch_separation
} // namespace swfrt

#endif
