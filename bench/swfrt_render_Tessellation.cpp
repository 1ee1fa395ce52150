// The trapezoid sweep on a circle of 1k, 10k and 100k edges, on a comb whose teeth all stay
// active while each tip ends, and on a staircase of columns rising to the left (the counters say
// how many trapezoids came, how many segments the sweep looked at, and whether the fills were
// refused); joining a staircase's trapezoids into strips on its own, from 1k to 1M trapezoids,
// as a slab-by-slab tessellator hands them over; and ear clipping of star polygons of 1k, 10k
// and 100k vertices, plain and touching themselves at the origin, which the monotone sweep takes
// (the counters say how many steps it made, per n log2 n, and how many ears were tried). Complexity() reports the growth.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "swfrt/base/log.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/tessellation/ear_clip_triangulate.h"
#include "swfrt/render/tessellation/tesselate.h"
#include "swfrt/render/tessellation/tri_stripper.h"

namespace
{

//! Spikes at random radii round the origin; left unrounded, since on whole twips a star of
//! 100k points crosses itself (its inner points lie less than a twip apart).
std::vector<float> starPolygon(int n)
{
	std::mt19937 rng(17);
	std::uniform_real_distribution<float> radius(2000.0f, 20000.0f);
	std::vector<float> xy;
	for (int i = 0; i < n; ++i)
	{
		const double a = 2 * M_PI * i / n;
		const float r = radius(rng);
		xy.push_back(static_cast<float>(r * std::cos(a)));
		xy.push_back(static_cast<float>(r * std::sin(a)));
	}
	return xy;
}

std::vector<float> circlePolygon(int n)
{
	std::vector<float> xy;
	for (int i = 0; i < n; ++i)
	{
		const double a = 2 * M_PI * i / n;
		xy.push_back(static_cast<float>(100000 * std::cos(a)));
		xy.push_back(static_cast<float>(100000 * std::sin(a)));
	}
	return xy;
}

//! Teeth hanging from a bar, each ending at its own height.
std::vector<float> combPolygon(int n)
{
	std::vector<float> xy = {0, 0};
	const int teeth = n / 4;
	for (int t = 0; t < teeth; ++t)
	{
		const float x = static_cast<float>(t * 40);
		const float depth = static_cast<float>(100000 + 7 * t);
		xy.insert(xy.end(), {x + 20, 0, x + 20, depth, x + 40, depth, x + 40, 0});
	}
	xy.insert(xy.end(), {static_cast<float>(teeth * 40 + 20), -100, 0, -100});
	return xy;
}

//! Columns, one every 80 twips leftwards, each starting 20 twips lower and all reaching the
//! same floor: slab k holds k + 1 of them, met right to left of their runs' order.
std::vector<std::vector<float>> staircaseColumns(int edges)
{
	const int steps = edges / 4;
	std::vector<std::vector<float>> columns;
	for (int i = 0; i < steps; ++i)
	{
		const float x = static_cast<float>((steps - 1 - i) * 80);
		const float top = static_cast<float>(i * 20);
		const float floor = static_cast<float>(steps * 20 + 20);
		columns.push_back({x, top, x + 40, top, x + 40, floor, x, floor});
	}
	return columns;
}

void fillPaths(swfrt::shape_character_def* s, const std::vector<std::vector<float>>& paths)
{
	swfrt::fill_style f;
	s->m_fill_styles.push_back(f);
	for (const std::vector<float>& xy : paths)
	{
		swfrt::path p(xy[0], xy[1], 0, 1, 0);
		for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
			p.m_edges.push_back(swfrt::edge(xy[i], xy[i + 1], xy[i], xy[i + 1]));
		p.m_edges.push_back(swfrt::edge(xy[0], xy[1], xy[0], xy[1]));
		s->m_paths.push_back(p);
	}
}

void quiet(bool, const char*) {}

void runShape(benchmark::State& state, const std::vector<std::vector<float>>& paths)
{
	swfrt::register_log_callback(quiet);
	swfrt::shape_character_def shape;
	fillPaths(&shape, paths);
	for (auto _ : state)
	{
		swfrt::mesh_set set(&shape, 1.0f);
		benchmark::DoNotOptimize(set.get_layer_count());
	}
	const swfrt::tesselate::shape_work& work = swfrt::tesselate::get_last_shape_work();
	state.counters["trapezoids"] = static_cast<double>(work.m_trapezoids);
	state.counters["visits"] = static_cast<double>(work.m_edge_visits);
	state.counters["refused"] = work.m_refused ? 1 : 0;
	state.SetComplexityN(state.range(0));
}

void runTrapezoids(benchmark::State& state, std::vector<float> (*make)(int))
{
	runShape(state, {make(static_cast<int>(state.range(0)))});
}

void TrapezoidCircle(benchmark::State& state)
{
	runTrapezoids(state, circlePolygon);
}

void TrapezoidComb(benchmark::State& state)
{
	runTrapezoids(state, combPolygon);
}

void TrapezoidStaircase(benchmark::State& state)
{
	runShape(state, staircaseColumns(static_cast<int>(state.range(0))));
}

//! A staircase's trapezoids cut slab by slab (right to left), without tessellating.
void JoinStaircaseTrapezoids(benchmark::State& state)
{
	const long long wanted = state.range(0);
	std::vector<float> slabs;
	long long made = 0;
	int steps = 0;
	while (made < wanted)
		made += ++steps;
	for (auto _ : state)
	{
		swfrt::tri_stripper stripper;
		for (int slab = 0; slab < steps; ++slab)
			for (int column = slab; column >= 0; --column)
			{
				const float x = static_cast<float>((steps - 1 - column) * 80);
				const float y0 = static_cast<float>(slab * 20), y1 = y0 + 20;
				stripper.add_trapezoid(swfrt::point(x, y0), swfrt::point(x + 40, y0), swfrt::point(x, y1),
					swfrt::point(x + 40, y1));
			}
		benchmark::DoNotOptimize(stripper.m_strips.size());
		state.counters["visits_per_trapezoid"] = static_cast<double>(stripper.get_visits()) / static_cast<double>(made);
	}
	state.counters["trapezoids"] = static_cast<double>(made);
	state.SetComplexityN(made);
}

//! The star with every eighth point at the origin, where its outline touches itself.
std::vector<float> touchingStarPolygon(int n)
{
	std::vector<float> xy = starPolygon(n);
	for (int i = 0; i < n; i += 8)
		xy[2 * i] = xy[2 * i + 1] = 0.0f;
	return xy;
}

void runEarClip(benchmark::State& state, const std::vector<float>& xy)
{
	swfrt::array<float> path;
	for (float v : xy)
		path.push_back(v);
	swfrt::ear_clip_triangulate::work done = {0, 0, 0};
	for (auto _ : state)
	{
		swfrt::array<float> tris;
		done = swfrt::ear_clip_triangulate::compute(&tris, 1, &path);
		benchmark::DoNotOptimize(tris.size());
	}
	const double n = static_cast<double>(state.range(0));
	const double steps = static_cast<double>(done.m_ear_tests + done.m_reflex_visits + done.m_sweep_steps);
	state.counters["steps"] = steps;
	state.counters["steps_per_nlogn"] = steps / (n * std::log2(n));
	state.counters["ear_tests"] = static_cast<double>(done.m_ear_tests);
	state.SetComplexityN(state.range(0));
}

void EarClipStar(benchmark::State& state)
{
	runEarClip(state, starPolygon(static_cast<int>(state.range(0))));
}

void EarClipTouchingStar(benchmark::State& state)
{
	runEarClip(state, touchingStarPolygon(static_cast<int>(state.range(0))));
}

} // namespace

BENCHMARK(TrapezoidCircle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(TrapezoidComb)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(TrapezoidStaircase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(JoinStaircaseTrapezoids)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(EarClipStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(EarClipTouchingStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
