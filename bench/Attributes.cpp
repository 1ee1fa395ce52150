// By-name lookups in a 200-attribute list, as engine objects read their settings.
#include <benchmark/benchmark.h>

#include <string>

#include "core/attributes/IAttributes.h"

namespace
{

// Fills the list with Attribute_0 to Attribute_199, each holding its own number. The caller owns
// the list and must drop it.
pelune::io::IAttributes* makeList()
{
	pelune::io::IAttributes* a = pelune::io::createAttributes();
	for (int i = 0; i < 200; ++i)
		a->addInt(("Attribute_" + std::to_string(i)).c_str(), i);
	return a;
}

void BM_LookupLast(benchmark::State& state)
{
	// Built before the loop, so only the lookup is timed.
	pelune::io::IAttributes* a = makeList();
	for (auto _ : state)
		benchmark::DoNotOptimize(a->getInt("Attribute_199"));
	a->drop();
}
BENCHMARK(BM_LookupLast);

void BM_LookupMiddle(benchmark::State& state)
{
	pelune::io::IAttributes* a = makeList();
	for (auto _ : state)
		benchmark::DoNotOptimize(a->getInt("Attribute_100"));
	a->drop();
}
BENCHMARK(BM_LookupMiddle);

void BM_LookupMissing(benchmark::State& state)
{
	// No name in the list matches, so this times a lookup that fails.
	pelune::io::IAttributes* a = makeList();
	for (auto _ : state)
		benchmark::DoNotOptimize(a->existsAttribute("Missing_Attribute"));
	a->drop();
}
BENCHMARK(BM_LookupMissing);

// The scene manager's per-frame pair: set "drawn", read "Allow_ZWrite_On_Transparent".
void BM_FramePair(benchmark::State& state)
{
	pelune::io::IAttributes* a = makeList();
	// Both are added after the 200 others and before the loop, so the loop updates and reads
	// existing entries and the list does not grow between iterations.
	a->addInt("drawn", 0);
	a->addBool("Allow_ZWrite_On_Transparent", false);
	for (auto _ : state)
	{
		a->setAttribute("drawn", 0);
		benchmark::DoNotOptimize(a->getBool("Allow_ZWrite_On_Transparent"));
	}
	a->drop();
}
BENCHMARK(BM_FramePair);

} // namespace

BENCHMARK_MAIN();
