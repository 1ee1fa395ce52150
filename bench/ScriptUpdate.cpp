#include <benchmark/benchmark.h>

#include <chrono>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/CBaseObjectIndex.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"

namespace
{

//! One script step over 200 coroutines, half on long timers and half on menu events.
void UpdateWith200WaitingCoroutines(benchmark::State& state)
{
	CScriptManager* host = CScriptManager::GetInstance();
	host->m_bHoldNew = false;
	host->Create("./data/script");
	host->CallString("function sleeper() while true do KV.WaitTime(100000000) end end "
					 "function listener(id) while true do KV.WaitUIEvent(id) end end",
		nullptr, false, nullptr);
	for (int i = 0; i < 100; ++i)
	{
		host->CallFunction("sleeper", true, 0);
		host->CallFunction_va("listener", true, "i", 1000 + i);
	}
	for (auto _ : state)
		host->Update(16);
	state.counters["coroutines"] = static_cast<double>(host->GetRunningCount());
	host->CleanUp();
	CObjectEventListener::GetInstance()->CleanUp();
}
BENCHMARK(UpdateWith200WaitingCoroutines);

int emptyCFunction(lua_State*)
{
	return 0;
}

//! Seconds the chunk takes to run once on the state.
double secondsFor(lua_State* L, const char* chunk)
{
	luaL_loadstring(L, chunk);
	const auto start = std::chrono::steady_clock::now();
	lua_pcall(L, 0, 0, 0);
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

//! A million calls from Lua of a "KV" function (through the library's argument checks), of
//! a bare registered C function and of an empty Lua function, each in the same loop.
void MillionCallsOfAKVFunctionAgainstAnEmptyLuaFunction(benchmark::State& state)
{
	CScriptManager* host = CScriptManager::GetInstance();
	host->Create("./data/script");
	lua_State* L = host->GetState();
	lua_register(L, "bare", emptyCFunction);
	luaL_dostring(L, "function empty(x, y, z) end");
	double kv = 0.0, bare = 0.0, lua = 0.0;
	for (auto _ : state)
	{
		kv = secondsFor(L, "local f = KV.SetCameraPos for i = 1, 1000000 do f(1, 2, 3) end");
		bare = secondsFor(L, "local f = bare for i = 1, 1000000 do f(1, 2, 3) end");
		lua = secondsFor(L, "local f = empty for i = 1, 1000000 do f(1, 2, 3) end");
	}
	state.counters["kv_ms"] = kv * 1000.0;
	state.counters["bare_c_ms"] = bare * 1000.0;
	state.counters["empty_lua_ms"] = lua * 1000.0;
	state.counters["kv_over_lua"] = lua > 0.0 ? kv / lua : 0.0;
	state.counters["bare_c_over_lua"] = lua > 0.0 ? bare / lua : 0.0;
	host->CleanUp();
}
BENCHMARK(MillionCallsOfAKVFunctionAgainstAnEmptyLuaFunction)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
