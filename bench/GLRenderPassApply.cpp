#include <benchmark/benchmark.h>

#include "bench/BenchGLContext.h"
#include "core/Initialization.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! The driver over a pbuffer context for one benchmark, or null (the benchmark is skipped).
struct SBenchDriver
{
	explicit SBenchDriver(benchmark::State& state)
	{
		if (!Context.valid())
		{
			state.SkipWithError("no OpenGL ES context");
			return;
		}
		pelune::init();
		Driver = createOpenGLES2Driver(nullptr);
	}
	~SBenchDriver()
	{
		if (!Driver)
			return;
		Driver->drop();
		pelune::exit();
	}
	BenchGLContext Context;
	COpenGLES2Driver* Driver = nullptr;
};

//! A pass state with every group on, as a blended, culled, stencilled pass has.
detail::renderpass::SRenderState busyPass()
{
	detail::renderpass::SRenderState s;
	s.BlendEnable = 1;
	s.BlendFactorSrc = EBF_SRC_ALPHA;
	s.BlendFactorDest = EBF_ONE_MINUS_SRC_ALPHA;
	s.CullFaceEnable = 1;
	s.StencilTestEnable = 1;
	s.StencilFunc = ECF_EQUAL;
	s.StencilFuncRef = 3;
	s.PolygonOffsetFillEnable = 1;
	s.PolygonOffsetFactor = 1.f;
	return s;
}

//! Applying a pass state equal to what the cache holds: every group compared, no GL call.
void BM_ApplyUnchangedPassState(benchmark::State& state)
{
	SBenchDriver bench(state);
	if (!bench.Driver)
		return;
	const detail::renderpass::SRenderState pass = busyPass();
	bench.Driver->applyPassState(pass);
	for (auto _ : state)
	{
		bench.Driver->applyPassState(pass);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ApplyUnchangedPassState);

//! A material's single pass while the same renderer, technique and pass stay committed.
void BM_ApplyRenderStatesOfACommittedPass(benchmark::State& state)
{
	SBenchDriver bench(state);
	if (!bench.Driver)
		return;
	CMaterialRendererManager* manager = bench.Driver->getMaterialRendererManager();
	detail::material_renderer_manager::SPassDesc pass;
	detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	boost::intrusive_ptr<CMaterialRenderer> renderer =
		manager->get(manager->addMaterialRenderer("R", list, 0, nullptr, 0, nullptr));
	renderer->setRenderState(0, 0, busyPass());
	boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer);
	bench.Driver->setMaterial(material, 0);
	for (auto _ : state)
	{
		bench.Driver->applyRenderStates(material.get(), 0, 0);
		benchmark::ClobberMemory();
	}
	bench.Driver->setMaterial(0, 0);
}
BENCHMARK(BM_ApplyRenderStatesOfACommittedPass);

} // namespace

BENCHMARK_MAIN();
