// Interned-string lookups: a name already in the heap and one that is not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Initialization.h"
#include "core/SSharedString.h"

using namespace pelune;
using core::SSharedString;
typedef core::detail::SSharedStringHeapEntry::SData SData;

namespace
{

// Both lists are filled before the benchmarks run. An empty list would break the lookups, which
// index it and take a remainder by its size.
std::vector<std::string> Names;
std::vector<std::string> Absent;

// Only Names are turned into shared strings; Absent stays plain text, so its entries miss. The
// caller's vector holds the 400 strings for as long as the lookups need them. A second call would
// append the same names again.
void fillHeap(std::vector<SSharedString>& held)
{
	for (int i = 0; i < 400; ++i)
	{
		Names.push_back("ShaderParameter_" + std::to_string(i));
		Absent.push_back("MissingParameter_" + std::to_string(i));
	}
	for (const std::string& n : Names)
		held.emplace_back(n.c_str());
}

void LookupHit(benchmark::State& state)
{
	std::size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(SData::get(Names[i].c_str(), false));
		// Steps through the names in turn and wraps from 399 to 0, so the lookups are spread over
		// the whole set.
		i = (i + 1) % Names.size();
	}
}

void LookupMiss(benchmark::State& state)
{
	std::size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(SData::get(Absent[i].c_str(), false));
		i = (i + 1) % Absent.size();
	}
}

// What engine code does most: make an SSharedString of a known name and let it go.
void InternExisting(benchmark::State& state)
{
	std::size_t i = 0;
	for (auto _ : state)
	{
		SSharedString s(Names[i].c_str());
		benchmark::DoNotOptimize(s.getData());
		i = (i + 1) % Names.size();
	}
}

BENCHMARK(LookupHit);
BENCHMARK(LookupMiss);
BENCHMARK(InternExisting);

} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	pelune::init();
	{
		// The inner block ends the life of the held strings before pelune::exit() is called.
		std::vector<SSharedString> held;
		fillHeap(held);
		std::printf("%zu interned names in %zu buckets\n", core::detail::getSharedStringCount(),
			core::detail::getSharedStringBucketCount());
		benchmark::RunSpecifiedBenchmarks();
	}
	pelune::exit();
	return 0;
}
