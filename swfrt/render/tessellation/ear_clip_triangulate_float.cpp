#include "swfrt/render/tessellation/ear_clip_triangulate.h"

#include <cmath>

#include "swfrt/base/log.h"
#include "swfrt/render/tessellation/ear_clip_wrapper.h"
#include "swfrt/render/tessellation/sweep_triangulate.h"
#include "swfrt/render/tessellation/touch_separation.h"

namespace swfrt
{
namespace ear_clip_triangulate
{

//! Paths as arrays of floats; triangles and debug segments appended to arrays of floats.
struct ear_clip_array_io
{
	struct paths_view
	{
		const array<float>* m_paths;
	};
	typedef array<float> result_type;
	typedef paths_view paths_type;

	static int point_count(const paths_view& p, int i) { return p.m_paths[i].size() / 2; }
	static void get_point(const paths_view& p, int i, int k, float* x, float* y)
	{
		*x = p.m_paths[i][2 * k];
		*y = p.m_paths[i][2 * k + 1];
	}
	static void reserve(result_type* r, int values)
	{
		if (r->capacity() < r->size() + values)
			r->reserve(r->size() + values);
	}
	static void add_triangle(result_type* r, float x0, float y0, float x1, float y1, float x2, float y2)
	{
		const float v[6] = {x0, y0, x1, y1, x2, y2};
		for (float f : v)
			r->push_back(f);
	}
	static void add_segment(result_type* r, float x0, float y0, float x1, float y1)
	{
		const float v[4] = {x0, y0, x1, y1};
		for (float f : v)
			r->push_back(f);
	}
};

namespace
{

//! From this many points on, outlines the sweep takes are triangulated by it: ear clipping
//! tests grow with the length of the ears it cuts, which for needles is the outline's size.
const int k_sweep_min_points = 64;

} // namespace

work compute(array<float>* result, int path_count, const array<float> paths[], int debug_halt_step,
	array<float>* debug_edges)
{
	work done = {0, 0, 0};
	if (!result || path_count <= 0 || !paths)
		return done;
	long long points = 0;
	for (int i = 0; i < path_count; ++i)
	{
		for (int k = 0; k < paths[i].size(); ++k)
			if (!std::isfinite(paths[i][k]))
			{
				log_error("error: an outline to triangulate has a coordinate that is not a number; it is not filled\n");
				return done;
			}
		points += paths[i].size() / 2;
	}
	if (debug_halt_step <= 0 && !debug_edges)
	{
		if (points >= k_sweep_min_points)
		{
			const sweep_triangulate::outcome swept = sweep_triangulate::compute(result, path_count, paths);
			done.m_sweep_steps = swept.m_steps;
			if (swept.m_done)
				return done;
			// Outlines that touch themselves or each other are parted at the points they share.
			const sweep_triangulate::outcome parted = touch_separation::compute(result, path_count, paths);
			done.m_sweep_steps += parted.m_steps;
			if (parted.m_done)
				return done;
		}
	}
	ear_clip_array_io::paths_view view = {paths};
	ear_clip_work clipped = ear_clip_work();
	ear_clip_wrapper<float, ear_clip_array_io>::compute(result, path_count, view, debug_halt_step, debug_edges, &clipped);
	done.m_ear_tests = clipped.m_ear_tests;
	done.m_reflex_visits = clipped.m_reflex_visits;
	return done;
}

} // namespace ear_clip_triangulate
} // namespace swfrt
