// The Flash player's containers and buffers: its hash against std::unordered_map on the
// same keys (the ratio is reported), string appends, and membuf appends up to 10 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/membuf.h"

namespace
{

const int k_keys = 1000000;

const std::vector<uint32_t>& keys()
{
	static std::vector<uint32_t> values = [] {
		std::vector<uint32_t> v(k_keys);
		std::mt19937 random(1);
		for (uint32_t& k : v)
			k = random();
		return v;
	}();
	return values;
}

double seconds(std::chrono::steady_clock::time_point since)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <typename Add, typename Find>
double addAndFind(Add add, Find find)
{
	const auto start = std::chrono::steady_clock::now();
	for (uint32_t k : keys())
		add(k);
	uint64_t sum = 0;
	for (uint32_t k : keys())
		sum += find(k);
	benchmark::DoNotOptimize(sum);
	return seconds(start);
}

// Both tables take the same 10^6 keys and find each of them once, in one run.
void HashAddFindAgainstUnorderedMap(benchmark::State& state)
{
	double ours = 0;
	double theirs = 0;
	for (auto _ : state)
	{
		swfrt::hash<uint32_t, uint32_t> table;
		ours += addAndFind([&](uint32_t k) { table.add(k, k); },
			[&](uint32_t k) {
				uint32_t v = 0;
				table.get(k, &v);
				return v;
			});
		std::unordered_map<uint32_t, uint32_t> reference;
		theirs += addAndFind([&](uint32_t k) { reference.emplace(k, k); },
			[&](uint32_t k) { return reference.find(k)->second; });
	}
	state.counters["swfrt_ms"] = benchmark::Counter(ours * 1000 / state.iterations());
	state.counters["std_ms"] = benchmark::Counter(theirs * 1000 / state.iterations());
	state.counters["swfrt_over_std"] = ours / theirs;
}
BENCHMARK(HashAddFindAgainstUnorderedMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Case-insensitive member names, as the player's objects look them up.
void HashFindMemberNames(benchmark::State& state)
{
	swfrt::hash<swfrt::kx_stringi, int, swfrt::stringi_hash_functor> members;
	std::vector<swfrt::kx_stringi> names;
	for (int i = 0; i < 2000; ++i)
	{
		names.push_back(swfrt::string_printf("member_name_%d", i));
		members.add(names.back(), i);
	}
	std::size_t i = 0;
	for (auto _ : state)
	{
		int v = 0;
		benchmark::DoNotOptimize(members.get(names[i], &v));
		i = (i + 1) % names.size();
	}
}
BENCHMARK(HashFindMemberNames);

// Appending chunks of the given size until the string holds 64 KB.
void StringAppend(benchmark::State& state)
{
	const int chunk_size = static_cast<int>(state.range(0));
	std::vector<char> chunk(static_cast<std::size_t>(chunk_size) + 1, 'a');
	chunk.back() = 0;
	for (auto _ : state)
	{
		swfrt::kx_string s;
		while (s.size() < 64 * 1024)
			s += chunk.data();
		benchmark::DoNotOptimize(s.c_str());
	}
	state.SetBytesProcessed(state.iterations() * 64 * 1024);
}
BENCHMARK(StringAppend)->Arg(1)->Arg(16)->Arg(256);

// Appending chunks of the given size until the buffer holds 10 MB.
void MembufAppend10MB(benchmark::State& state)
{
	const int chunk_size = static_cast<int>(state.range(0));
	std::vector<char> chunk(static_cast<std::size_t>(chunk_size), 'b');
	const int total = 10 * 1024 * 1024;
	for (auto _ : state)
	{
		swfrt::membuf buffer;
		while (buffer.size() < total)
			buffer.append(chunk.data(), chunk_size);
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(total));
}
BENCHMARK(MembufAppend10MB)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
