// The classic particle node at its fill of 16,000 particles: one update a frame with a box
// emitter topping it up and a gravity and a fade-out affector acting on every particle.
#include <benchmark/benchmark.h>

#include "core/os.h"
#include "particles/classic/CParticleSystemSceneNode.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

void BM_ClassicParticleFrame(benchmark::State& state)
{
	os::Randomizer::setSeed(1);
	CParticleSystemSceneNode* node =
		new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(), core::vector3d<f32>(), core::vector3d<f32>(1, 1, 1));
	// 200 a second for 80 s of life: after the warm-up the node holds about 16,000.
	IParticleEmitter* e = node->createBoxEmitter(core::aabbox3d<f32>(-5, 0, -5, 5, 1, 5), core::vector3d<f32>(0, 0.01f, 0),
		200, 200, video::SColor(255, 255, 255, 255), video::SColor(255, 128, 128, 128), 80000, 80000, 10);
	node->setEmitter(e);
	e->drop();
	IParticleAffector* g = node->createGravityAffector(core::vector3d<f32>(0, -0.02f, 0), 2000);
	IParticleAffector* f = node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
	node->addAffector(g);
	node->addAffector(f);
	g->drop();
	f->drop();
	u32 now = 1;
	node->doParticleSystem(now);
	while (node->getNumberOfParticles() < 16000)
		node->doParticleSystem(now += 50);
	for (auto _ : state)
	{
		node->doParticleSystem(now += 20);
		benchmark::DoNotOptimize(node->getBoundingBox());
	}
	state.counters["particles"] = static_cast<double>(node->getNumberOfParticles());
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(node->getNumberOfParticles()));
	node->drop();
}
BENCHMARK(BM_ClassicParticleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
