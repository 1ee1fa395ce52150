// The scene collision manager's ellipsoid slide with gravity over a hilly ground of 10,082
// triangles, as a collision response animator costs per frame, and a ray query over it.
#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CTriangleSelector.h"
#include "scene/GeometryCreators.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

// Built by each benchmark ahead of its timed loop, so making the 10,082 triangles is not part of
// the measured time.
struct SSweepWorld
{
	SSweepWorld()
	{
		pelune::init();
		Driver = video::createNullDriver(nullptr);
		// 71 × 71 tiles of 60 units: 10,082 triangles, hills 30 high.
		Ground = createHillPlaneMesh(video::EVAM_POSITION, Driver, core::dimension2d<f32>(60, 60),
			core::dimension2d<u32>(71, 71), nullptr, nullptr, 30.0f, core::dimension2d<f32>(6, 6),
			core::dimension2d<f32>(1, 1));
		Selector = new CTriangleSelector(*Ground, nullptr, false);
		Collision = new CSceneCollisionManager(nullptr, Driver);
	}
	// The collision manager and selector go before the mesh and driver they were built from.
	// Ground needs the explicit reset: as a member it would otherwise be released only after this
	// body, when the driver is dropped and pelune::exit() has run.
	~SSweepWorld()
	{
		Collision->drop();
		Selector->drop();
		Ground.reset();
		Driver->drop();
		pelune::exit();
	}
	video::CNullDriver* Driver = nullptr;
	boost::intrusive_ptr<CMesh> Ground;
	CTriangleSelector* Selector = nullptr;
	CSceneCollisionManager* Collision = nullptr;
};

void EllipsoidSlideWithGravityOver10kTriangles(benchmark::State& state)
{
	SSweepWorld world;
	// With the centre at y 80 and a vertical radius of 60, the ellipsoid's lowest point starts at
	// 20, below the 30 height of the hills, so the sweep can meet slopes.
	const core::vector3d<f32> radius(30, 60, 30);
	f32 x = -1800.0f;
	for (auto _ : state)
	{
		core::triangle3d<f32> triangle;
		bool falling = false;
		benchmark::DoNotOptimize(world.Collision->getCollisionResultPosition(world.Selector,
			core::vector3d<f32>(x, 80, 100), radius, core::vector3d<f32>(10, -2, 4), triangle, falling, 0.0005f,
			core::vector3d<f32>(0, -2, 0)));
		// Moves the start by 7 a round so that successive queries meet different triangles. From
		// -1800 the 515th step gives 1805, which is used once before x returns to -1800: a cycle
		// of 516 positions.
		x = x > 1800.0f ? -1800.0f : x + 7.0f;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EllipsoidSlideWithGravityOver10kTriangles)->Unit(benchmark::kMicrosecond);

void RayAgainst10kTriangles(benchmark::State& state)
{
	SSweepWorld world;
	f32 x = -1800.0f;
	for (auto _ : state)
	{
		core::vector3d<f32> point;
		core::triangle3d<f32> triangle;
		// The segment falls from y 500 to y -500, so it spans the whole height of the hills.
		benchmark::DoNotOptimize(world.Collision->getCollisionPoint(
			core::line3d<f32>(x, 500, 0, x + 300, -500, 200), world.Selector, point, triangle));
		x = x > 1800.0f ? -1800.0f : x + 7.0f;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RayAgainst10kTriangles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
