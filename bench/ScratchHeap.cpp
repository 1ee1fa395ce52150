// Scratch-heap allocate/release against malloc/free of the same sizes, in one process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "core/Initialization.h"
#include "core/ProcessBuffer.h"

using namespace pelune;

namespace
{

// Work-buffer sizes as the renderer asks for them: a few small, some vertex ranges.
const std::size_t Sizes[] = {16, 64, 256, 1024, 24, 100, 4096, 48};
const int Count = sizeof(Sizes) / sizeof(Sizes[0]);

// Releases in the reverse of the allocation order, last block first. The loop tests i before
// lowering it, so the body sees 7 down to 0.
void ScratchHeapNested(benchmark::State& state)
{
	void* blocks[Count];
	for (auto _ : state)
	{
		for (int i = 0; i < Count; ++i)
			blocks[i] = core::allocProcessBuffer(Sizes[i]);
		// Makes the pointers count as used; otherwise the compiler could remove allocation and
		// release pairs, above all in the malloc versions.
		benchmark::DoNotOptimize(blocks);
		for (int i = Count; i-- > 0;)
			core::releaseProcessBuffer(blocks[i]);
	}
	state.SetItemsProcessed(state.iterations() * Count);
}

// Same sizes and same release order as ScratchHeapNested, so the two times can be divided by each
// other.
void MallocNested(benchmark::State& state)
{
	void* blocks[Count];
	for (auto _ : state)
	{
		for (int i = 0; i < Count; ++i)
			blocks[i] = std::malloc(Sizes[i]);
		benchmark::DoNotOptimize(blocks);
		for (int i = Count; i-- > 0;)
			std::free(blocks[i]);
	}
	state.SetItemsProcessed(state.iterations() * Count);
}

// Released oldest first: every release but the last goes through the merge path.
void ScratchHeapInOrder(benchmark::State& state)
{
	void* blocks[Count];
	for (auto _ : state)
	{
		for (int i = 0; i < Count; ++i)
			blocks[i] = core::allocProcessBuffer(Sizes[i]);
		benchmark::DoNotOptimize(blocks);
		for (int i = 0; i < Count; ++i)
			core::releaseProcessBuffer(blocks[i]);
	}
	state.SetItemsProcessed(state.iterations() * Count);
}

// Counterpart of ScratchHeapInOrder; the two loops have to stay alike for the ratio to mean
// anything.
void MallocInOrder(benchmark::State& state)
{
	void* blocks[Count];
	for (auto _ : state)
	{
		for (int i = 0; i < Count; ++i)
			blocks[i] = std::malloc(Sizes[i]);
		benchmark::DoNotOptimize(blocks);
		for (int i = 0; i < Count; ++i)
			std::free(blocks[i]);
	}
	state.SetItemsProcessed(state.iterations() * Count);
}

// These function names become the run names, and main passes the same names to printRatio as text.
// Renaming one without the other makes its ratio line vanish.
BENCHMARK(ScratchHeapNested);
BENCHMARK(MallocNested);
BENCHMARK(ScratchHeapInOrder);
BENCHMARK(MallocInOrder);

// Keeps each run's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	// Stores the times and then hands the runs on to the base class, which still prints the usual
	// table. A later run of the same name replaces the earlier time.
	void ReportRuns(const std::vector<Run>& runs) override
	{
		for (const Run& r : runs)
			Times[r.benchmark_name()] = r.GetAdjustedRealTime();
		ConsoleReporter::ReportRuns(runs);
	}
	// Prints nothing when either benchmark did not run, for example because of a filter, or when
	// the divisor would be 0. With 20 for ours and 50 for theirs it prints 2.50x.
	void printRatio(const char* ours, const char* theirs)
	{
		if (Times.count(ours) && Times.count(theirs) && Times[ours] > 0)
			std::printf("%s: malloc/free takes %.2fx the time of the scratch heap\n", ours, Times[theirs] / Times[ours]);
	}
	std::map<std::string, double> Times;
};

} // namespace

// Written out instead of BENCHMARK_MAIN because the library has to be started before the first
// scratch allocation and the ratios can only be printed once all runs are over.
int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	pelune::init();
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.printRatio("ScratchHeapNested", "MallocNested");
	reporter.printRatio("ScratchHeapInOrder", "MallocInOrder");
	pelune::exit();
	return 0;
}
