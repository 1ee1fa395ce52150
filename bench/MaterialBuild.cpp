// Building the sixteen built-in material renderers from the compiled effects file, cold: each
// iteration reads the file into a fresh resource cache and compiles every program on a fresh
// GLES2 driver.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGLContext.h"
#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"

using namespace pelune;

namespace
{

//! The folder whose "app/native/data/" is the asset folder.
std::string runFolder()
{
	const std::string assets(KV_ASSET_DIR);
	const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
	return assets.substr(0, assets.size() + 1 - tail.size());
}

void BM_BuiltInTypesFromTheFileCold(benchmark::State& state)
{
	pelune::init();
	{
		BenchGLContext context;
		io::IFileSystem* fileSystem = io::createFileSystem();
		if (!context.valid() || !fileSystem->changeWorkingDirectoryTo(runFolder().c_str()))
		{
			state.SkipWithError("no OpenGL ES context or no asset folder");
			fileSystem->drop();
			pelune::exit();
			return;
		}
		collada::CEffectSource::registerAsEffectSourceOpener();
		u32 built = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			video::COpenGLES2Driver* driver = video::createOpenGLES2Driver(nullptr);
			collada::CResFileManager* resources = new collada::CResFileManager(fileSystem, driver);
			state.ResumeTiming();
			benchmark::DoNotOptimize(
				driver->getMaterialRendererManager()->createMaterialRenderer(video::EMT_UNLIT_NON_TEXTURED));
			state.PauseTiming();
			built = driver->getMaterialRendererManager()->size();
			resources->drop();
			collada::CResFileManager::resetStatics();
			driver->drop();
			state.ResumeTiming();
		}
		state.counters["renderers"] = built;
		video::setEffectSourceOpener(nullptr);
		fileSystem->drop();
	}
	pelune::exit();
}

} // namespace

BENCHMARK(BM_BuiltInTypesFromTheFileCold)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
