// Loading a 50 MB model file (relocation checks of about a million references and the record
// walk) against reading the same bytes with one fread. The ratio counter is fread time over
// load time (1 = loading costs nothing beyond the read).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "collada/resource/CResFile.h"
#include "collada/resource/CResFileManager.h"
#include "core/MemoryHooks.h"
#include "core/io/IFileSystem.h"

using namespace pelune;

namespace
{

const char* const ModelPath = "benchmodel/big.bdae";

struct SModelFile
{
	SModelFile()
	{
		if (::chdir(KV_BINARY_DIR) != 0)
			std::abort();
		const std::string dir = std::string(KV_BINARY_DIR) + "/data/benchmodel";
		const std::string command = "mkdir -p '" + dir + "' && test -s '" + dir + "/big.bdae' || /usr/bin/python3 " +
									KV_SOURCE_DIR + "/tests/fixtures/bench_model.py '" + dir + "/big.bdae' 160000 12";
		if (std::system(command.c_str()) != 0)
			std::abort();
		OnDisk = dir + "/big.bdae";
		FileSystem = io::createFileSystem();
		Manager = new collada::CResFileManager(FileSystem, nullptr);
	}
	~SModelFile()
	{
		Manager->drop();
		FileSystem->drop();
	}
	std::string OnDisk;
	io::IFileSystem* FileSystem;
	collada::CResFileManager* Manager;
};

SModelFile& model()
{
	static SModelFile m;
	return m;
}

//! One fread of the whole file into a new block, as any load must put the bytes somewhere new.
double freadOnce(std::size_t& size)
{
	const auto t0 = std::chrono::steady_clock::now();
	FILE* f = std::fopen(model().OnDisk.c_str(), "rb");
	std::fseek(f, 0, SEEK_END);
	size = static_cast<std::size_t>(std::ftell(f));
	std::fseek(f, 0, SEEK_SET);
	void* block = PeluneAlloc(size, memory::EMH_DEFAULT);
	const std::size_t n = std::fread(block, 1, size, f);
	std::fclose(f);
	benchmark::DoNotOptimize(n);
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
	PeluneFree(block);
	return seconds;
}

double loadOnce()
{
	collada::CResFileManager* m = model().Manager;
	const auto t0 = std::chrono::steady_clock::now();
	collada::CResFile* file = m->get(ModelPath, true);
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
	if (!file)
		std::abort();
	m->unloadAll();
	return seconds;
}

void BM_ModelLoadAgainstFread(benchmark::State& state)
{
	model();
	std::size_t size = 0;
	// Both sides read from the page cache.
	freadOnce(size);
	double readTime = 0, loadTime = 0;
	for (auto _ : state)
	{
		const double r = freadOnce(size);
		const double l = loadOnce();
		readTime += r;
		loadTime += l;
		state.SetIterationTime(r + l);
	}
	state.counters["fread_ms"] = 1000.0 * readTime / static_cast<double>(state.iterations());
	state.counters["load_ms"] = 1000.0 * loadTime / static_cast<double>(state.iterations());
	state.counters["ratio"] = readTime / loadTime;
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ModelLoadAgainstFread)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
