// One frame of a root holding 1,000 playing clips (each a two-frame sprite attached by script):
// the cost of root::advance over a busy display list.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSwfLog.h"
#include "bench/BenchSwfRoot.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

// Times root::advance on a movie whose display list is filled by attaching one exported sprite
// many times. Loading and attaching happen before the loop, and the number of clips is checked
// after it.
const int k_clips = 1000;

const char* const k_movie = R"(movie fws size 0,9600,0,6400 rate 30
sprite id 1 frames 2
show
show
endsprite
export 1 Spinner
show
end
)";

void RootAdvanceThousandClips(benchmark::State& state)
{
	benchSwfErrorsOnly();
	swfrt::standard_method_map_init();
	swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::smart_ptr<swfrt::root> r = benchSwfRoot(p.get_ptr(), k_movie, "advance");
	// A failed load and a root movie of another type both end up as null, so one test covers them.
	swfrt::sprite_instance* movie = r ? swfrt::cast_to<swfrt::sprite_instance>(r->get_root_movie()) : nullptr;
	if (!movie)
	{
		state.SkipWithError("the movie did not load");
		return;
	}
	for (int i = 0; i < k_clips; ++i)
		movie->attach_movie("Spinner", ("clip" + std::to_string(i)).c_str(), 16384 + i);
	// At the movie's rate of 30 this is 1/30 s, one frame per call.
	const float period = 1.0f / r->get_frame_rate();
	for (auto _ : state)
		r->advance(period, false);
	if (movie->get_display_list().size() != k_clips)
		state.SkipWithError("the clips were not all attached");
	state.counters["clips"] = k_clips;
}
BENCHMARK(RootAdvanceThousandClips)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
