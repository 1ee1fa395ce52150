// Array.sort of 10,000 numbers: by the NUMERIC key and through a script comparator, the way
// the menus order their lists.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchSwfLog.h"
#include "bench/BenchSwfRoot.h"
#include "swfrt/player/as_array.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

// Times the array sort native on the same 10,000 numbers, once with the numeric flag and once with
// a function defined in a small movie. Both benchmarks prepare a player and an environment and
// then share sortBenchRun, which refills the array, calls the native directly and finally checks
// the order. The sort argument travels on the environment's stack, as in a script call.
const int k_sort_count = 10000;

// cmp(x, y) answers 1 when x > y: with x the later element, an ascending sort.
const char* const k_sort_movie = R"(movie fws size 0,9600,0,6400 rate 30
doaction
DefineFunction "cmp" params x,y
Push "x"
GetVariable
Push "y"
GetVariable
Greater
If after
Push 0
Return
after:
Push 1
Return
EndFunction
endactions
show
end
)";

//! The same pseudo-random numbers for every run.
void sortBenchFill(swfrt::as_array* a)
{
	// Emptying the array and restarting from the same seed undoes the previous sort, so each
	// iteration gets identical unsorted input.
	a->get_values().resize(0);
	uint32_t x = 12345;
	for (int i = 0; i < k_sort_count; ++i)
	{
		// Unsigned arithmetic wraps at 32 bits; the first step gives 87628868, so 28868 is pushed
		// first.
		x = x * 1664525u + 1013904223u;
		a->push(swfrt::as_value(static_cast<double>(x % 100000)));
	}
}

void sortBenchRun(benchmark::State& state, swfrt::player* p, swfrt::as_environment* env, const swfrt::as_value& arg)
{
	swfrt::smart_ptr<swfrt::as_array> a(new (swf::MEMHINT_DEFAULT) swfrt::as_array(p));
	for (auto _ : state)
	{
		// Refilling is kept out of the measured time.
		state.PauseTiming();
		sortBenchFill(a.get_ptr());
		state.ResumeTiming();
		env->push(arg);
		swfrt::as_value result;
		const swfrt::as_value self(a.get_ptr());
		// The top index is taken after the push, so it refers to arg; the drop below restores the
		// stack for the next iteration.
		swfrt::as_array_sort(swfrt::fn_call{&result, a.get_ptr(), &self, env, 1, env->get_top_index(), "sort"});
		env->drop(1);
		benchmark::DoNotOptimize(result);
	}
	const swfrt::array<swfrt::as_value>& v = a->get_values();
	for (int i = 1; i < v.size(); ++i)
		if (v[i - 1].to_number() > v[i].to_number())
		{
			state.SkipWithError("not sorted");
			return;
		}
}

void ArraySortNumeric(benchmark::State& state)
{
	benchSwfErrorsOnly();
	swfrt::standard_method_map_init();
	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::as_environment env(p.get_ptr());
	sortBenchRun(state, p.get_ptr(), &env, swfrt::as_value(swfrt::ARRAY_SORT_NUMERIC));
}
BENCHMARK(ArraySortNumeric)->Unit(benchmark::kMillisecond);

void ArraySortScriptComparator(benchmark::State& state)
{
	benchSwfErrorsOnly();
	swfrt::standard_method_map_init();
	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::smart_ptr<swfrt::root> r = benchSwfRoot(p.get_ptr(), k_sort_movie, "array_sort");
	// The movie's actions define cmp, so the root is advanced before the function is looked up.
	if (r)
		r->advance(0, false);
	swfrt::as_value cmp;
	// The null test comes first, so a failed load never reaches the lookup.
	if (!r || !r->get_root_movie()->get_member("cmp", &cmp) || !cmp.is_function())
	{
		state.SkipWithError("the movie did not load");
		return;
	}
	sortBenchRun(state, p.get_ptr(), r->get_root_movie()->get_environment(), cmp);
}
BENCHMARK(ArraySortScriptComparator)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
