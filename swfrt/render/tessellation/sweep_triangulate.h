#ifndef SWFRT_RENDER_SWEEP_TRIANGULATE_H
#define SWFRT_RENDER_SWEEP_TRIANGULATE_H

#include "swfrt/base/array.h"

namespace swfrt
{
namespace sweep_triangulate
{

//! Triangulates closed paths of x, y pairs (the last point joins the first, the filled area left
//! of each path) by cutting them into y-monotone regions with one sweep and triangulating each
//! region along its two chains: O(n log n) for n points, every triangle's corners input points,
//! six values a triangle appended to result, counter-clockwise.
//! Only plain outlines are taken: no two points alike, no edge touching another but its
//! neighbours at their shared point, and every region filled at most once (holes run the other
//! way). Anything else is not done and leaves result as it was, for the ear clipper.
struct outcome
{
	bool m_done;
	//! Status comparisons, regions walked and chain steps (also when not done).
	long long m_steps;
};
outcome compute(array<float>* result, int path_count, const array<float> paths[]);

} // namespace sweep_triangulate
} // namespace swfrt

#endif
