/*
 * Measures two costs of scripting: a host update while many coroutines wait, and a call from Lua
 * into C compared with a call to a Lua function. The first goes through the shared script manager
 * and cleans it up afterwards, along with the event listener. The second uses a bare Lua state of
 * its own and times both loops by hand.
 */
#include <benchmark/benchmark.h>

#include <chrono>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"

namespace
{

//! One script step over 200 coroutines waiting on timers.
void UpdateWith200WaitingCoroutines(benchmark::State& state)
{
	CScriptManager* host = CScriptManager::GetInstance();
	host->Create("./data/script");
	host->CallString("function waiter() while true do KV.WaitTime(1000000) end end", nullptr, false, nullptr);
	for (int i = 0; i < 200; ++i)
		host->CallFunction("waiter", true, 0);
	for (auto _ : state)
		host->Update(16);
	// Read after the loop, so the result shows how many coroutines were still there when the
	// updates ended.
	state.counters["coroutines"] = static_cast<double>(host->GetRunningCount());
	host->CleanUp();
	CObjectEventListener::GetInstance()->CleanUp();
}
BENCHMARK(UpdateWith200WaitingCoroutines);

int emptyCFunction(lua_State*)
{
	// The returned number tells Lua how many results were pushed: none.
	return 0;
}

//! 10^6 calls of a registered C function against the same loop over an empty Lua function.
void CallsFromLuaCAgainstLua(benchmark::State& state)
{
	lua_State* L = luaL_newstate();
	lua_register(L, "cfunc", emptyCFunction);
	luaL_dostring(L, "function lfunc() end");
	const char* cLoop = "for i = 1, 1000000 do cfunc() end";
	const char* lLoop = "for i = 1, 1000000 do lfunc() end";
	double cSeconds = 0.0;
	double lSeconds = 0.0;
	for (auto _ : state)
	{
		for (int side = 0; side < 2; ++side)
		{
			// Compiling the chunk happens before the clock starts, so only its execution enters
			// the two sums. The call below pops the chunk again.
			luaL_loadstring(L, side == 0 ? cLoop : lLoop);
			const auto start = std::chrono::steady_clock::now();
			lua_pcall(L, 0, 0, 0);
			const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
			(side == 0 ? cSeconds : lSeconds) += spent.count();
		}
	}
	// Above 1 the C calls were the slower ones; 2 ms against 1 ms gives 2.0.
	state.counters["c_over_lua"] = lSeconds > 0.0 ? cSeconds / lSeconds : 0.0;
	lua_close(L);
}
BENCHMARK(CallsFromLuaCAgainstLua)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
