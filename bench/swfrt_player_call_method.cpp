// The host's call of an ActionScript function with formatted arguments, as the menus fill their
// screens: call_method_parsed per call, through a root loaded from a movie written by swfwrite.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSwfLog.h"
#include "bench/BenchSwfRoot.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

const char* const k_movie = R"(movie fws size 0,9600,0,6400 rate 30
doaction
DefineFunction "SetDamage" params n,s
Push "last" "n"
GetVariable
Push ":"
Add2
Push "s"
GetVariable
Add2
SetVariable
Push "ok"
Return
EndFunction
endactions
show
end
)";

void CallMethodParsed(benchmark::State& state)
{
	benchSwfErrorsOnly();
	swfrt::standard_method_map_init();
	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::smart_ptr<swfrt::root> r = benchSwfRoot(p.get_ptr(), k_movie, "call_method");
	if (!r)
	{
		state.SkipWithError("the movie did not load");
		return;
	}
	r->advance(0, false);
	int n = 0;
	for (auto _ : state)
	{
		const char* result = r->call_method("SetDamage", "%d, %s", ++n, "critical");
		benchmark::DoNotOptimize(result);
	}
	if (std::string(r->call_method("SetDamage", "%d, %s", 1, "x")) != "ok")
		state.SkipWithError("the function did not answer");
}
BENCHMARK(CallMethodParsed);

} // namespace

BENCHMARK_MAIN();
