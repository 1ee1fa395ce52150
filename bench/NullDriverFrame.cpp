/*
 * Builds one renderer, sixteen materials that share it and a single three-vertex stream before
 * timing starts, then replays the same frame, from beginScene to endScene, in each iteration. The
 * setup objects hang on one driver, which is dropped only after they are let go.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Initialization.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! CPU cost of the frame cycle: 1,000 draws over 16 materials on the null driver.
void BM_NullDriverFrame1000Draws(benchmark::State& state)
{
	pelune::init();
	CNullDriver* driver = createNullDriver(nullptr);
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	detail::material_renderer_manager::SPassDesc pass;
	detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	boost::intrusive_ptr<CMaterialRenderer> renderer =
		manager->get(manager->addMaterialRenderer("R", list, 0, nullptr, 0, nullptr));
	std::vector<boost::intrusive_ptr<CMaterial> > materials;
	for (u32 i = 0; i < 16; ++i)
		materials.push_back(CMaterial::allocate(renderer));
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(EVAM_POSITION);
	streams->setVertexCount(3);
	const CPrimitiveStream triangles(nullptr, 0, 0, 0, 3, EIT_16BIT, EPT_TRIANGLES);

	for (auto _ : state)
	{
		driver->beginScene();
		for (u32 draw = 0; draw < 1000; ++draw)
		{
			// Eight draws in a row share a material, giving 125 runs a frame: draws 0 to 7 use
			// material 0, draw 8 moves on to 1 and draw 128 is back at 0.
			driver->setMaterial(materials[(draw / 8) % materials.size()], 0);
			driver->draw(streams, triangles, nullptr);
		}
		driver->endScene();
	}
	state.SetItemsProcessed(state.iterations() * 1000);

	// These references must go before the driver is dropped and the library shut down.
	materials.clear();
	renderer = nullptr;
	streams = nullptr;
	driver->drop();
	pelune::exit();
}
BENCHMARK(BM_NullDriverFrame1000Draws);

} // namespace

BENCHMARK_MAIN();
