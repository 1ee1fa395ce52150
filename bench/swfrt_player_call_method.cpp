// The host's call of an ActionScript function with formatted arguments, as the menus fill their
// screens: call_method_parsed per call, through a root loaded from a movie written by swfwrite.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "bench/BenchSwfLog.h"
#include "swfrt/base/kx_file.h"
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

swfrt::kx_file* benchOpener(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

//! The movie written by swfwrite from the build tree; its path, empty when that failed.
std::string writeMovie()
{
	const std::string base = std::string(KV_BINARY_DIR) + "/call_method_bench_" + std::to_string(::getpid());
	std::ofstream(base + ".txt") << k_movie;
	const int rc = std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf").c_str());
	std::remove((base + ".txt").c_str());
	return rc == 0 ? base + ".swf" : std::string();
}

void CallMethodParsed(benchmark::State& state)
{
	benchSwfErrorsOnly();
	swfrt::standard_method_map_init();
	const std::string path = writeMovie();
	swfrt::register_file_opener_callback(benchOpener);
	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::smart_ptr<swfrt::root> r = path.empty() ? swfrt::smart_ptr<swfrt::root>() : p->load_file(path.c_str());
	std::remove(path.c_str());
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
