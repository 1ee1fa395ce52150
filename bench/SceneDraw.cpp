// One frame of 5,000 registered nodes on the null driver (walk, cull, sort, draw), and a
// segment query over 100,000 triangles.
#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/CTriangleSelector.h"
#include "scene/GeometryCreators.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

//! A solid node with one of a few layers.
class CBoxNode : public ISceneNode
{
public:
	bool onRegisterSceneNode() override
	{
		// Puts the node on the solid list. The layer set by the benchmark is what tells one box
		// from another there.
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID, nullptr, 0x7FFFFFFF);
		return true;
	}
	// Empty on purpose of measurement: the frame's time is then the manager's own work, not that
	// of the nodes.
	void render(void*) override {}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	core::aabbox3d<f32> Box;
};

void DrawAllOf5000Nodes(benchmark::State& state)
{
	pelune::init();
	video::CNullDriver* driver = video::createNullDriver(nullptr);
	io::IFileSystem* noFiles = nullptr;
	CSceneManager* manager = new CSceneManager(driver, noFiles, nullptr, nullptr, nullptr);
	CCameraSceneNode* camera = new CCameraSceneNode(-1, core::vector3d<f32>(0, 50, -200),
		core::vector3d<f32>(0, 0, 0), false);
	manager->getRootSceneNode()->addChild(camera);
	manager->setActiveCamera(camera);
	camera->drop();
	for (int i = 0; i < 5000; ++i)
	{
		CBoxNode* node = new CBoxNode();
		// A grid around the camera's target: about half lies outside the frustum.
		node->setPosition(core::vector3d<f32>(static_cast<f32>((i % 100) * 8 - 400), 0.0f,
			static_cast<f32>((i / 100) * 8 - 200)));
		// Turns on the box test against the frustum, without which the nodes outside the view
		// would not be sorted out.
		node->setAutomaticCulling(EAC_FRUSTUM_BOX);
		// Layers run 0, 1, 2, 0, ... in the order the nodes are added, so neighbours in the tree
		// differ in layer and the sort has something to reorder.
		node->setRenderingLayer(i % 3);
		manager->getRootSceneNode()->addChild(node);
		node->drop();
	}
	// The loop moves nothing, so the world positions are brought up to date once here, outside the
	// time.
	manager->getRootSceneNode()->updateAbsolutePosition(true);
	for (auto _ : state)
		manager->drawAll();
	// Shows how many nodes got through culling in the last frame. The item count below uses all
	// 5,000 instead, because culled nodes are visited too.
	state.counters["registered"] = manager->getParameters()->getInt("calls");
	state.SetItemsProcessed(state.iterations() * 5000);
	// The manager was built on the driver and is released before it.
	manager->drop();
	driver->drop();
	pelune::exit();
}
BENCHMARK(DrawAllOf5000Nodes)->Unit(benchmark::kMicrosecond);

void SegmentQueryOver100000Triangles(benchmark::State& state)
{
	pelune::init();
	video::CNullDriver* driver = video::createNullDriver(nullptr);
	// 224 × 224 tiles: 100,352 triangles of a hilly ground.
	boost::intrusive_ptr<CMesh> ground = createHillPlaneMesh(video::EVAM_POSITION, driver,
		core::dimension2d<f32>(1, 1), core::dimension2d<u32>(224, 224), nullptr, nullptr, 3.0f,
		core::dimension2d<f32>(4, 4), core::dimension2d<f32>(1, 1));
	CTriangleSelector selector(*ground, nullptr, false);
	// The query is told the size of this array, 16, and reports through count how many triangles
	// it stored. The same array is filled again in each round.
	core::triangle3d<f32> hits[16];
	s32 count = 0;
	// A diagonal that passes through the origin at its midpoint, dropping from y 50 to y -50 and
	// so crossing the height range of the hills.
	const core::line3d<f32> ray(-100, 50, -90, 100, -50, 90);
	for (auto _ : state)
	{
		selector.getTriangles(hits, 16, count, ray, nullptr);
		benchmark::DoNotOptimize(count);
	}
	state.counters["triangles"] = selector.getTriangleCount();
	state.counters["hits"] = count;
	// One query counts as the whole mesh, 100,352 items, so the reported rate is in triangles and
	// not in queries.
	state.SetItemsProcessed(state.iterations() * selector.getTriangleCount());
	driver->drop();
	pelune::exit();
}
BENCHMARK(SegmentQueryOver100000Triangles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
