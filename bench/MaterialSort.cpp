/*
 * Times a full pass of marking 10,000 materials dirty, recomputing their hash codes and sorting
 * them by the material's own less-than operator. The set is built once, outside the timed loop, on
 * a null driver with eight renderers and two parameters per material. The loop works on raw
 * pointers, so the set that holds the references has to outlive them.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/Initialization.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

struct SMaterialSet
{
	SMaterialSet()
	{
		pelune::init();
		Driver = createNullDriver(nullptr);
		// The colour takes bytes 0 to 3 and the float bytes 4 to 7, which matches the block size
		// of 8 passed to addMaterialRenderer() below.
		std::vector<SShaderParameterDef> defs = {SShaderParameterDef("color", ESPT_COLOR, ESPVT_COLOR, 0xFF, 1, 0),
												 SShaderParameterDef("scale", ESPT_CONSTANT, ESPVT_FLOAT, 0xFF, 1, 4)};
		const SShaderParameterDef* defPointers[] = {&defs[0], &defs[1]};
		CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		for (u16 r = 0; r < 8; ++r)
		{
			detail::material_renderer_manager::SPassDesc pass;
			pass.Shader = test::TestShader::create(r, Driver, defs);
			detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
			detail::material_renderer_manager::STechniqueList list = {1, &technique};
			const u16 maps[] = {0, 1};
			Renderers.push_back(manager->get(manager->addMaterialRenderer("R", list, 2, defPointers, 8, maps)));
		}
		for (u32 i = 0; i < 10000; ++i)
		{
			// Renderers are dealt out in turn, so neighbours differ: material 9 gets renderer 1.
			boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(Renderers[i % Renderers.size()]);
			// The low two bytes of i go into the colour, so no two materials share one. Material
			// 300 gets 44 and 1, and a scale of 9.
			m->setParameter(0, 0, SColor(255, i & 0xFF, (i >> 8) & 0xFF, 7));
			m->setParameter(1, 0, static_cast<f32>(i % 97));
			Materials.push_back(m);
		}
	}
	~SMaterialSet()
	{
		// Emptied by hand because the members would otherwise be destroyed after this body, when
		// the driver has been dropped and pelune::exit() has run.
		Materials.clear();
		Renderers.clear();
		Driver->drop();
		pelune::exit();
	}

	CNullDriver* Driver;
	std::vector<boost::intrusive_ptr<CMaterialRenderer> > Renderers;
	std::vector<boost::intrusive_ptr<CMaterial> > Materials;
};

void BM_MaterialHashAndSort(benchmark::State& state)
{
	SMaterialSet set;
	std::vector<CMaterial*> order;
	for (const auto& m : set.Materials)
		order.push_back(m.get());
	for (auto _ : state)
	{
		for (CMaterial* m : order)
		{
			// Marking first makes each pass start from the dirty state, not from what the previous
			// updateHashCode() left behind.
			m->setDirtyInternal();
			m->updateHashCode(0);
		}
		std::sort(order.begin(), order.end(), [](const CMaterial* a, const CMaterial* b) { return *a < *b; });
		benchmark::DoNotOptimize(order.front());
	}
	state.SetItemsProcessed(state.iterations() * order.size());
}
BENCHMARK(BM_MaterialHashAndSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
