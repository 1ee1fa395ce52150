// The trapezoid tessellator on a circle of 1k, 10k and 100k edges (two segments a slab) and on
// a comb whose every slab holds all its teeth (the per-slab sort's worst case), and ear clipping
// of star polygons of 1k, 10k and 100k vertices. Complexity() reports the growth.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "swfrt/render/ear_clip_triangulate.h"
#include "swfrt/render/mesh_set.h"
#include "swfrt/render/shape_character_def.h"

namespace
{

std::vector<float> starPolygon(int n)
{
	std::mt19937 rng(17);
	std::uniform_real_distribution<float> radius(2000.0f, 20000.0f);
	std::vector<float> xy;
	for (int i = 0; i < n; ++i)
	{
		const double a = 2 * M_PI * i / n;
		const float r = radius(rng);
		xy.push_back(static_cast<float>(std::round(r * std::cos(a))));
		xy.push_back(static_cast<float>(std::round(r * std::sin(a))));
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

void fillShape(swfrt::shape_character_def* s, const std::vector<float>& xy)
{
	swfrt::fill_style f;
	s->m_fill_styles.push_back(f);
	swfrt::path p(xy[0], xy[1], 0, 1, 0);
	for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
		p.m_edges.push_back(swfrt::edge(xy[i], xy[i + 1], xy[i], xy[i + 1]));
	p.m_edges.push_back(swfrt::edge(xy[0], xy[1], xy[0], xy[1]));
	s->m_paths.push_back(p);
}

void runTrapezoids(benchmark::State& state, std::vector<float> (*make)(int))
{
	swfrt::shape_character_def shape;
	fillShape(&shape, make(static_cast<int>(state.range(0))));
	for (auto _ : state)
	{
		swfrt::mesh_set set(&shape, 1.0f);
		benchmark::DoNotOptimize(set.get_layer_count());
	}
	state.SetComplexityN(state.range(0));
}

void TrapezoidCircle(benchmark::State& state)
{
	runTrapezoids(state, circlePolygon);
}

void TrapezoidComb(benchmark::State& state)
{
	runTrapezoids(state, combPolygon);
}

void EarClipStar(benchmark::State& state)
{
	const std::vector<float> xy = starPolygon(static_cast<int>(state.range(0)));
	swfrt::array<float> path;
	for (float v : xy)
		path.push_back(v);
	for (auto _ : state)
	{
		swfrt::array<float> tris;
		swfrt::ear_clip_triangulate::compute(&tris, 1, &path);
		benchmark::DoNotOptimize(tris.size());
	}
	state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(TrapezoidCircle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
// Every slab of the comb holds all its teeth: 100k edges would take hours a run, and the
// quadratic growth already shows from 1k to 10k.
BENCHMARK(TrapezoidComb)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(EarClipStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
