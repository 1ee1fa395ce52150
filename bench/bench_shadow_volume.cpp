// Extrusion of the stencil shadow volumes of a 10,000-triangle sphere under one point
// light, per way of building them.
#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "scene/GeometryCreators.h"
#include "video/driver/CLight.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

// Measures how long one shadow node takes to rebuild its volumes for a fixed sphere and a fixed
// light. The light is registered with the driver and the node is hung under a plain parent before
// the loop, which then only repeats the update. The benchmark argument picks the volume type, and
// the counters report the size of the mesh and of the resulting volume.
void ShadowVolumeOf10000Triangles(benchmark::State& state)
{
	pelune::init();
	video::CNullDriver* driver = video::createNullDriver(nullptr);
	boost::intrusive_ptr<video::CLight> light = video::CLight::allocate();
	light->Radius = 100.0f;
	core::CMatrix4<f32> at;
	at.setTranslation(core::vector3d<f32>(10, 20, -15));
	light->setAbsoluteTransformation(at);
	driver->addDynamicLight(light);
	// 100 segments by 50 rings: 10,000 triangles over 5,151 vertices.
	const boost::intrusive_ptr<const IMesh> sphere = createSphereMesh(video::EVAM_POSITION, driver, 5.0f, 100, 50);
	const u32 triangles = sphere->getMeshBuffer(0)->PrimitiveStream.IndexCount / 3;
	ISceneNode* parent = new CEmptySceneNode();
	CShadowVolumeSceneNode* shadow = new CShadowVolumeSceneNode(driver, sphere, -1,
		static_cast<E_SHADOW_VOLUME_TYPE>(state.range(0)), 1000.0f);
	parent->addChild(shadow);
	// The parent keeps the node alive from here on, so the pointer stays usable until the parent
	// is dropped.
	shadow->drop();
	for (auto _ : state)
	{
		shadow->updateShadowVolumes();
		benchmark::DoNotOptimize(shadow->getVolume(0).IndexCount);
	}
	state.counters["triangles"] = triangles;
	// Volume 0 is read only when at least one volume is in use.
	state.counters["indices"] = shadow->getUsedVolumeCount() ? shadow->getVolume(0).IndexCount : 0;
	state.SetItemsProcessed(state.iterations() * triangles);
	// The node was built with the driver, so the scene goes first and the driver later.
	parent->drop();
	light.reset();
	driver->drop();
	pelune::exit();
}

} // namespace

BENCHMARK(ShadowVolumeOf10000Triangles)
	->Arg(ESVT_DEPTH_PASS)
	->Arg(ESVT_DEPTH_FAIL)
	->Arg(ESVT_SILHOUETTE_DEPTH_PASS)
	->Arg(ESVT_SILHOUETTE_DEPTH_FAIL)
	->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
