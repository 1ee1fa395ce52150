// The terrain's per-frame index buffer at 257 x 257 and 513 x 513, with its patches in
// rings of detail around one corner as a camera there would see them.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "core/io/IReadFile.h"
#include "scene/CSceneManager.h"
#include "scene/CTerrainSceneNode.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

//! The height map of side n made by the fixture script, as a read file; null when it fails.
io::IReadFile* benchTerrainMap(int n)
{
	const std::string folder = KV_BINARY_DIR "/fixtures/bench_terrain";
	const std::string script = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/terrain_heightmaps.py " + folder;
	// A non-zero exit status of the script ends the attempt before any file is opened.
	if (std::system(script.c_str()) != 0)
		return nullptr;
	const std::string path = folder + "/hills" + std::to_string(n) + ".png";
	// Opening at the end lets tellg give the file size; the seek to 0 below is then needed before
	// reading.
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	if (!in.good())
		return nullptr;
	const long size = static_cast<long>(in.tellg());
	char* bytes = new char[size];
	in.seekg(0);
	in.read(bytes, size);
	// The array is not deleted here: it passes to the read file together with the final true.
	return io::createMemoryReadFile(bytes, size, path.c_str(), true);
}

// Sets up a terrain in a scene manager, fixes the detail level of its patches once, and then times
// only the rebuilding of the index buffer. The argument is the side of the height map and selects
// the fixture file.
void TerrainIndicesPerFrame(benchmark::State& state)
{
	const int n = static_cast<int>(state.range(0));
	pelune::init();
	video::CNullDriver* driver = video::createNullDriver(nullptr);
	io::IFileSystem* noFiles = nullptr;
	CSceneManager* manager = new CSceneManager(driver, noFiles, nullptr, nullptr, nullptr);
	CTerrainSceneNode* terrain = new CTerrainSceneNode(noFiles, -1, video::EVAM_POSITION | video::EVAM_NORMAL, 5,
		ETPS_17, core::vector3d<f32>(0, 0, 0), core::quaternion(), core::vector3d<f32>(1, 0.1f, 1));
	manager->getRootSceneNode()->addChild(terrain);
	terrain->drop();
	io::IReadFile* file = benchTerrainMap(n);
	// There is no early return: after SkipWithError the timed loop does not run, and the clean-up
	// at the end is still reached.
	if (!file || !terrain->loadHeightMap(file, video::SColor(255, 255, 255, 255), 0))
		state.SkipWithError("no height map");
	if (file)
		file->drop();
	const s32 k = terrain->getTerrainData().PatchCount;
	std::vector<s32> lods;
	for (s32 r = 0; r < k; ++r)
		for (s32 c = 0; c < k; ++c)
			lods.push_back(std::min(3, (r + c) / 4));
	terrain->setCurrentLODOfPatches(lods);
	for (auto _ : state)
	{
		terrain->preRenderIndicesCalculations();
		benchmark::DoNotOptimize(terrain->getIndicesToRender());
	}
	state.counters["indices"] = terrain->getIndicesToRender();
	state.SetItemsProcessed(state.iterations() * terrain->getIndicesToRender());
	// The manager was built on the driver, so it is released before it.
	manager->drop();
	driver->drop();
	pelune::exit();
}

} // namespace

BENCHMARK(TerrainIndicesPerFrame)->Arg(257)->Arg(513)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
