// One ellipsoid sweep through a world of 10,000 triangles: the box query of the octree and
// the slide of at most 22 steps over the 50 faces nearest the ellipsoid, as every moving
// object costs per frame; and the bare slide against a wall corner.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/Collision.h"

using pelune::core::vector3df;

namespace
{

std::vector<COctree::_Triangle> bumpyFloor(int n, float step)
{
	std::vector<COctree::_Triangle> ts;
	auto h = [](float x, float y) { return 30.0f * std::sin(x * 0.01f) * std::sin(y * 0.013f); };
	for (int i = 0; i < n; ++i)
		for (int j = 0; j < n; ++j)
		{
			const float x0 = i * step, x1 = x0 + step, y0 = j * step, y1 = y0 + step;
			const vector3df a(x0, y0, h(x0, y0)), b(x0, y1, h(x0, y1)), c(x1, y0, h(x1, y0)), d(x1, y1, h(x1, y1));
			ts.push_back(COctree::_Triangle{a, b, c, 0});
			ts.push_back(COctree::_Triangle{d, c, b, 0});
		}
	return ts;
}

void BM_EllipsoidSweepOver10kTriangles(benchmark::State& state)
{
	const std::vector<COctree::_Triangle> ts = bumpyFloor(71, 60);  // 10,082 triangles
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
	collision::EPSILON = 0.025f;
	const vector3df radii(80, 80, 160);
	float x = 300;
	for (auto _ : state)
	{
		vector3df out, normal;
		unsigned char tag = 0;
		const vector3df p(x, 2000, 200);
		benchmark::DoNotOptimize(world.GetCollisionResultPosition(p, vector3df(12, 5, -22.5f), radii, &out, &normal, &tag));
		x = x > 3800 ? 300 : x + 7;
	}
}
BENCHMARK(BM_EllipsoidSweepOver10kTriangles)->Unit(benchmark::kMicrosecond);

// A sphere pushed into the corner of two walls over a floor: several slide steps.
void BM_SlideIntoACorner(benchmark::State& state)
{
	using collision::_COLLIDE_FACE;
	auto face = [](vector3df a, vector3df b, vector3df c) {
		_COLLIDE_FACE f = {};
		f.A = a;
		f.B = b;
		f.C = c;
		return f;
	};
	const std::vector<_COLLIDE_FACE> base = {
		face(vector3df(-1000, -1000, 0), vector3df(-1000, 1000, 0), vector3df(1000, -1000, 0)),
		face(vector3df(1000, 1000, 0), vector3df(1000, -1000, 0), vector3df(-1000, 1000, 0)),
		face(vector3df(200, -1000, -100), vector3df(200, 1000, -100), vector3df(200, -1000, 900)),
		face(vector3df(-1000, 200, -100), vector3df(-1000, 200, 900), vector3df(1000, 200, -100)),
	};
	collision::EPSILON = 0.025f;
	for (auto _ : state)
	{
		std::vector<_COLLIDE_FACE> faces = base;
		collision::TCollisionPacket p = {};
		p.radii = vector3df(80, 80, 160);
		p.velocity = vector3df(60, 60, -22.5f);
		p.lastFaceIndex = -1;
		int depth = 0;
		benchmark::DoNotOptimize(collision::GetPosition(&p, vector3df(100, 100, 165), p.velocity, faces.data(),
		                                                static_cast<int>(faces.size()), depth));
	}
}
BENCHMARK(BM_SlideIntoACorner);

} // namespace

BENCHMARK_MAIN();
