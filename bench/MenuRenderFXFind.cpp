// The movie host's lookups on a screen-sized movie written by swfwrite (24 panels of 8 named
// buttons and 4 unnamed clips each): Find("_root") with its answer cache, the same without it
// (two breadth-first walks and the target path), a dotted path, and InvokeASCallback on
// "_root" as the screens call it for nearly every update.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <cstdio>
#include <string>

#include "bench/BenchSwfMovie.h"
#include "menus/RenderFX.h"
#include "swfrt/player/as_value.h"

namespace
{

std::string benchMenuMovieText()
{
	std::ostringstream out;
	out << "movie fws version 8 size 0,9600,0,6400 rate 24 frames 1\n";
	out << "shape id 1 type 1 rect 0,400,0,200 fill 0,0,255 edges 400,0;0,200;-400,0;0,-200\n";
	out << "sprite id 2 frames 1\nplace2 depth 1 id 1\nshow\nendsprite\n";
	out << "sprite id 3 frames 1\n";
	for (int i = 0; i < 8; ++i)
		out << "place2 depth " << (i + 1) << " id 2 name btn" << i << " matrix " << (i * 500) << ",0\n";
	for (int i = 0; i < 4; ++i)
		out << "place2 depth " << (i + 9) << " id 2 matrix " << (i * 500) << ",300\n";
	out << "show\nendsprite\n";
	out << "doaction\nDefineFunction \"setValue\" params v\nPush \"_root\"\nGetVariable\nPush \"value\"\n"
		   "Push \"v\"\nGetVariable\nSetMember\nEndFunction\nendactions\n";
	for (int p = 0; p < 24; ++p)
		out << "place2 depth " << (p + 1) << " id 3 name panel" << p << " matrix " << ((p % 6) * 1500) << ","
			<< ((p / 6) * 1500) << "\n";
	out << "show\n";
	return out.str();
}

struct BenchMenuScene
{
	BenchSwfEngine engine;
	RenderFX* fx = nullptr;

	// Named outside the benchmarks' own bench_* (make bench runs each of those), and removed at the end.
	const std::string base = std::string(KV_BINARY_DIR) + "/menu_renderfx_bench_" + std::to_string(getpid());

	BenchMenuScene()
	{
		std::ofstream(base + ".txt") << benchMenuMovieText();
		if (!benchSwfWrite(base + ".txt", base + ".swf", false))
			return;
		fx = new RenderFX();
		if (!fx->Load((base + ".swf").c_str(), nullptr))
		{
			delete fx;
			fx = nullptr;
			return;
		}
		fx->Update(100, false);
	}
	~BenchMenuScene()
	{
		delete fx;
		std::remove((base + ".txt").c_str());
		std::remove((base + ".swf").c_str());
	}
};

BenchMenuScene& benchMenuScene()
{
	static BenchMenuScene scene;
	return scene;
}

//! The scene's movie, or null after marking the run as failed.
RenderFX* benchMenuFx(benchmark::State& state)
{
	RenderFX* fx = benchMenuScene().fx;
	if (!fx)
		state.SkipWithError("the movie did not load");
	return fx;
}

void BM_FindRootCached(benchmark::State& state)
{
	RenderFX* fx = benchMenuFx(state);
	if (!fx)
		return;
	for (auto _ : state)
		benchmark::DoNotOptimize(fx->Find("_root"));
}
BENCHMARK(BM_FindRootCached);

void BM_FindRootUncached(benchmark::State& state)
{
	RenderFX* fx = benchMenuFx(state);
	if (!fx)
		return;
	for (auto _ : state)
	{
		fx->InvalidateFindCache();
		benchmark::DoNotOptimize(fx->Find("_root"));
	}
}
BENCHMARK(BM_FindRootUncached);

void BM_FindDottedPath(benchmark::State& state)
{
	RenderFX* fx = benchMenuFx(state);
	if (!fx)
		return;
	for (auto _ : state)
	{
		fx->InvalidateFindCache();
		benchmark::DoNotOptimize(fx->Find("panel23.btn7"));
	}
}
BENCHMARK(BM_FindDottedPath);

void BM_InvokeASCallbackRoot(benchmark::State& state)
{
	RenderFX* fx = benchMenuFx(state);
	if (!fx)
		return;
	swfrt::as_value args[1] = {swfrt::as_value(5)};
	for (auto _ : state)
		benchmark::DoNotOptimize(fx->InvokeASCallback("_root", "setValue", args, 1));
}
BENCHMARK(BM_InvokeASCallbackRoot);

} // namespace

BENCHMARK_MAIN();
