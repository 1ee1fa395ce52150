// A resource particle system of either family at 16,000 particles: each frame updates
// them (births topping the count up, gravity, motion, sort keys, box and the far-to-near
// sort) and bakes them into camera-facing quads.
#include <vector>

#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "particles/CParticleBillboardTemplate.h"
#include "particles/PForceProxy.h"
#include "particles/PGravity.h"
#include "particles/PSFamilies.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;

namespace
{

const u32 BenchParticles = 16000;

// Takes over the system and deletes it at the end, so the caller must pass a newly created one and
// not touch it afterwards.
template <class P>
void benchParticleFrames(benchmark::State& state, ps::IParticleSystem<P>* system)
{
	pelune::init();
	video::IVideoDriver* driver = video::createNullDriver(nullptr);
	{
		// The inner block makes the template, shader pass, buffer and other locals end before the
		// driver is dropped.
		collada::CParticleBillboardTemplate quads;
		quads.prepare(driver, BenchParticles);
		video::detail::material_renderer_manager::SPassDesc pass;
		pass.Shader = test::TestShader::create(77, driver, std::vector<video::SShaderParameterDef>());
		video::detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
		video::detail::material_renderer_manager::STechniqueList list = {1, &technique};
		video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager();
		const u16 id = renderers->addMaterialRenderer("bench_particles", list, 0, nullptr, 0, nullptr);
		system->setParameter("MaxParticles", static_cast<s32>(BenchParticles));
		system->setParameter("BirthRate", 4000.0f);
		system->setParameter("Life", 1000.0f);
		system->setParameter("Speed", 1.0f);
		system->setParameter("TargetSize", 0.5f);
		system->setParameter("SizeScale", 1.0f);
		system->setParameter("SpeedScale", 1.0f);
		system->setParameter("RenderMesh", quads.getMesh().get());
		system->setParameter("RenderMaterial", video::CMaterial::allocate(renderers->get(id)));
		system->setParameter("OutIndexBuffer", quads.getIndexBuffer());
		// Starts with size 0 and no data; the timed loop gives it its storage.
		boost::intrusive_ptr<video::IBuffer> vertices =
			driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
		system->setParameter("OutVertexBuffer", vertices);
		core::CMatrix4<f32> node;
		ps::SGravityForceParams gravity;
		gravity.nodeTransform = &node;
		gravity.strength = -0.001f;
		// The force is handed the addresses of the locals gravity and node, so both have to
		// outlive the system.
		system->addPForce(new ps::PForceProxy<P, ps::PGravity>(&gravity, 0, ps::PGravity{&gravity}));
		system->init();
		core::CMatrix4<f32> view;
		view.setTranslation(core::vector3d<f32>(0, 0, 30));
		system->setParameter("ViewMatrix", view);
		f32 t = 0;
		// Fills the system before timing, so that no iteration measures a smaller one. The
		// argument is the running time t, not the step, and the loop ends only once the count
		// reaches BenchParticles.
		while (system->getParticleCount() < BenchParticles)
			system->update(t += 0.5f);
		// After SkipWithError the timed loop runs no iterations, but the cleanup below it still
		// happens.
		if (!system->getRenderVertexStreams())
			state.SkipWithError("the render data has no streams");
		// Four corners per particle at 36 bytes each: 16,000 * 4 * 36 = 2,304,000 bytes.
		std::vector<u8> memory(BenchParticles * 4 * 36);
		for (auto _ : state)
		{
			system->update(t += 1.0f / 60.0f);
			// The buffer has to point at memory before getRenderData bakes the quads into it.
			vertices->reset(static_cast<u32>(memory.size()), memory.data(), false);
			benchmark::DoNotOptimize(system->getRenderData(0));
		}
		state.counters["particles"] = static_cast<double>(system->getParticleCount());
		state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(system->getParticleCount()));
		// The vector memory is declared after vertices and so is destroyed first; detaching it
		// here keeps the buffer from holding a pointer to freed storage.
		vertices->reset(0, nullptr, true);
		delete system;
		quads.release();
	}
	driver->drop();
	pelune::exit();
}

void BM_FirstFamilyParticleFrame(benchmark::State& state)
{
	// The new system is freed inside benchParticleFrames.
	benchParticleFrames(state, ps::PSFamilies::createFirst(true));
}
BENCHMARK(BM_FirstFamilyParticleFrame)->Unit(benchmark::kMicrosecond);

void BM_PNPSParticleFrame(benchmark::State& state)
{
	benchParticleFrames(state, ps::PSFamilies::createPNPS(true));
}
BENCHMARK(BM_PNPSParticleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
