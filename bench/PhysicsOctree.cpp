// Building a collision octree of 100,000 triangles: a level's terrain at load time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/world/COctree.h"

using pelune::core::vector3df;

namespace
{

// A terrain of 2 x n x n triangles, each square 40 units wide.
std::vector<COctree::_Triangle> terrain(int n)
{
	std::vector<COctree::_Triangle> ts;
	ts.reserve(2 * n * n);
	auto h = [](float x, float y) { return 120.0f * std::sin(x * 0.001f) + 80.0f * std::cos(y * 0.0013f); };
	for (int i = 0; i < n; ++i)
		for (int j = 0; j < n; ++j)
		{
			const float x0 = i * 40.0f, x1 = x0 + 40, y0 = j * 40.0f, y1 = y0 + 40;
			const vector3df a(x0, y0, h(x0, y0)), b(x0, y1, h(x0, y1)), c(x1, y0, h(x1, y0)), d(x1, y1, h(x1, y1));
			ts.push_back(COctree::_Triangle{a, b, c, 0});
			ts.push_back(COctree::_Triangle{d, c, b, 0});
		}
	return ts;
}

void BM_BuildOctree100kTriangles(benchmark::State& state)
{
	const std::vector<COctree::_Triangle> ts = terrain(224);  // 100,352 triangles
	for (auto _ : state)
	{
		COctree octree;
		octree.Create(ts.data(), static_cast<int>(ts.size()));
		benchmark::DoNotOptimize(octree.GetNodeCount());
		state.counters["nodes"] = octree.GetNodeCount();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ts.size()));
	state.counters["triangles"] = static_cast<double>(ts.size());
}
BENCHMARK(BM_BuildOctree100kTriangles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
