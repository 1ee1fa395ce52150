// ActionScript object members against std::unordered_map<std::string, double>: 10^6 member
// writes and reads over 50 names, both sides in one run; the ratio is reported.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ThreadClock.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/player.h"
#include "swfrt/player/standard_method_map.h"

namespace
{

// Compares the cost of writing and reading existing members on a script object with the same work
// on a standard map. Each side runs the same loop over the same names, timed by the thread's CPU
// clock, and adds up what it reads so that the reads cannot be optimized away. The method map is
// set up before the first object and cleared after the last is gone.
const int k_members = 50;
// Steps per side; each step does one write and one read.
const int k_operations = 1000000;

std::vector<std::string> memberNames()
{
	std::vector<std::string> names;
	for (int i = 0; i < k_members; ++i)
		names.push_back("member_" + std::to_string(i));
	return names;
}

// Scripts look members up by names they hold as strings, one set and one get per step.
void ObjectMembersAgainstUnorderedMap(benchmark::State& state)
{
	swfrt::standard_method_map_init();
	const std::vector<std::string> names = memberNames();
	// Keys are converted before timing starts, so the cost of building them is not counted.
	std::vector<swfrt::kx_stringi> keys;
	for (const auto& n : names)
		keys.emplace_back(n.c_str());
	double ours = 0;
	double theirs = 0;
	for (auto _ : state)
	{
		swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
		swfrt::smart_ptr<swfrt::as_object> obj(new (swf::MEMHINT_DEFAULT) swfrt::as_object(p.get_ptr()));
		// All the names are inserted in both tables beforehand, so the timed writes only overwrite
		// and neither side pays for growth.
		for (const auto& k : keys)
			obj->set_member(k, swfrt::as_value(0));
		std::unordered_map<std::string, double> map;
		for (const auto& n : names)
			map[n] = 0;

		double start = threadCpuSeconds();
		double sum = 0;
		swfrt::as_value v;
		for (int i = 0; i < k_operations; ++i)
		{
			// The names are visited in turn: step 123 uses member_23.
			const swfrt::kx_stringi& k = keys[i % k_members];
			obj->set_member(k, swfrt::as_value(i));
			obj->get_member(k, &v);
			sum += v.to_number();
		}
		benchmark::DoNotOptimize(sum);
		ours += threadCpuSeconds() - start;

		start = threadCpuSeconds();
		sum = 0;
		for (int i = 0; i < k_operations; ++i)
		{
			const std::string& n = names[i % k_members];
			map[n] = i;
			sum += map.find(n)->second;
		}
		benchmark::DoNotOptimize(sum);
		theirs += threadCpuSeconds() - start;
	}
	// The object and player are local to the loop body, so they have been released by now.
	swfrt::clear_standard_method_map();
	state.counters["swfrt_ms"] = ours * 1000 / state.iterations();
	state.counters["unordered_map_ms"] = theirs * 1000 / state.iterations();
	// Above 1 the script object is slower than the map.
	state.counters["ratio"] = ours / theirs;
}
// One iteration already holds a million steps per side.
BENCHMARK(ObjectMembersAgainstUnorderedMap)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
