// The collision world's frame: UpdateWorld with 200 moving objects on a level of walls and
// floors, and the broad phase's radix sort reusing the previous frame's ranks against a
// sort from scratch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/RadixSort.h"

using pelune::core::vector3df;

namespace
{

COctree::_Triangle tri(const vector3df& a, const vector3df& b, const vector3df& c)
{
	COctree::_Triangle t = {a, b, c, 1};
	return t;
}

// A gently rolling floor of n x n squares over [-half, half]², facing up, and four walls.
std::vector<COctree::_Triangle> level(int n, float half)
{
	std::vector<COctree::_Triangle> ts;
	const float step = 2 * half / n;
	auto height = [](float x, float y) { return 40.0f * std::sin(x * 0.002f) * std::cos(y * 0.0017f); };
	for (int i = 0; i < n; ++i)
		for (int j = 0; j < n; ++j)
		{
			const float x0 = -half + i * step, x1 = x0 + step, y0 = -half + j * step, y1 = y0 + step;
			const vector3df a(x0, y0, height(x0, y0)), b(x0, y1, height(x0, y1)), c(x1, y0, height(x1, y0)),
				d(x1, y1, height(x1, y1));
			ts.push_back(tri(a, b, c));
			ts.push_back(tri(d, c, b));
		}
	const float lo = -half, hi = half, top = 800;
	ts.push_back(tri(vector3df(hi, lo, -100), vector3df(hi, hi, -100), vector3df(hi, lo, top)));
	ts.push_back(tri(vector3df(lo, hi, -100), vector3df(lo, lo, -100), vector3df(lo, hi, top)));
	ts.push_back(tri(vector3df(lo, lo, -100), vector3df(hi, lo, -100), vector3df(lo, lo, top)));
	ts.push_back(tri(vector3df(hi, hi, -100), vector3df(lo, hi, -100), vector3df(hi, hi, top)));
	return ts;
}

void BM_UpdateWorld200Objects(benchmark::State& state)
{
	const float half = 6000;
	const std::vector<COctree::_Triangle> ts = level(80, half);
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
	std::mt19937 rng(3);
	std::uniform_real_distribution<float> where(-half + 300, half - 300);
	std::vector<CPhysicsObject*> objects;
	std::vector<float> heading;
	for (int i = 0; i < 200; ++i)
	{
		CPhysicsObject* o = new CPhysicsObject;
		o->m_nFlags = 0x1D;
		o->m_vHalfSize = vector3df(80, 80, 160);
		o->m_vHalfExtent = vector3df(320, 320, 160);
		o->m_vPosition = vector3df(where(rng), where(rng), 200);
		world.AddPhysicsObj(o);
		objects.push_back(o);
		heading.push_back(static_cast<float>(i));
	}
	for (auto _ : state)
	{
		// Owners steer: most walk and turn a little each frame, every fifth stands.
		for (std::size_t i = 0; i < objects.size(); ++i)
		{
			heading[i] += 0.02f;
			const float speed = (i % 5 == 0) ? 0.0f : 12.0f;
			objects[i]->m_vVelocity = vector3df(std::cos(heading[i]) * speed, std::sin(heading[i]) * speed, 0);
		}
		world.UpdateWorld(33);
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
	for (CPhysicsObject* o : objects)
		o->Release();
}
BENCHMARK(BM_UpdateWorld200Objects)->Unit(benchmark::kMicrosecond);

// 500 end points, nearly in last frame's order: the reused ranks against a fresh sorter.
void BM_RadixSortRanksReused(benchmark::State& state)
{
	const bool reuse = state.range(0) != 0;
	std::mt19937 rng(5);
	std::uniform_real_distribution<float> x(-6000, 6000);
	std::vector<float> keys(500);
	for (float& k : keys)
		k = x(rng);
	RadixSort kept;
	kept.Sort(keys.data(), 500);
	std::size_t frame = 0;
	for (auto _ : state)
	{
		keys[frame % keys.size()] += 1.0f;  // one object moves a little
		++frame;
		if (reuse)
		{
			benchmark::DoNotOptimize(kept.Sort(keys.data(), 500));
		}
		else
		{
			RadixSort fresh;
			benchmark::DoNotOptimize(fresh.Sort(keys.data(), 500));
		}
	}
}
BENCHMARK(BM_RadixSortRanksReused)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
