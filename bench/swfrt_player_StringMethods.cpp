// 100,000 calls of String methods on a short UTF-8 text, as the menus cut and search their
// labels: indexOf, substring, charAt and split.
#include <benchmark/benchmark.h>

#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/player.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

// Calls four string natives directly, without a movie or bytecode. stringBenchCall puts two
// arguments on the environment's stack, runs the native and clears them again, so the stack is
// level between calls. One iteration is 25,000 rounds of four calls, 100,000 in total.
const int k_string_calls = 100000;

swfrt::as_value stringBenchCall(swfrt::as_c_function_ptr fn, const swfrt::as_value& subject, swfrt::as_environment* env,
	const swfrt::as_value& a, const swfrt::as_value& b)
{
	// The arguments are pushed last to first, which leaves a on top, where the index passed to the
	// native points.
	env->push(b);
	env->push(a);
	swfrt::as_value result;
	fn(swfrt::fn_call{&result, nullptr, &subject, env, 2, env->get_top_index(), "bench"});
	env->drop(2);
	return result;
}

void StringMethodCalls(benchmark::State& state)
{
	swfrt::standard_method_map_init();
	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::as_environment env(p.get_ptr());
	// The literal is split because the a of "aling" would otherwise be read as another hex digit
	// of the escape.
	const swfrt::as_value subject("Potion of h\xc3\xa9" "aling x3, Ether x2, Phoenix Down");
	const swfrt::as_value comma(",");
	for (auto _ : state)
	{
		for (int i = 0; i < k_string_calls / 4; ++i)
		{
			// Start positions 0 to 7 all lie before the first comma, at character 20.
			benchmark::DoNotOptimize(stringBenchCall(swfrt::string_index_of, subject, &env, comma, swfrt::as_value(i % 8)));
			benchmark::DoNotOptimize(
				stringBenchCall(swfrt::string_substring, subject, &env, swfrt::as_value(2), swfrt::as_value(12)));
			benchmark::DoNotOptimize(
				stringBenchCall(swfrt::string_char_at, subject, &env, swfrt::as_value(i % 20), swfrt::as_value()));
			benchmark::DoNotOptimize(stringBenchCall(swfrt::string_split, subject, &env, comma, swfrt::as_value(3)));
		}
	}
	state.SetItemsProcessed(state.iterations() * k_string_calls);
}
BENCHMARK(StringMethodCalls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
