// The audio library's polling reader/writer gate under contention (4 readers, 1 writer)
// against std::shared_mutex doing the same work; the comparison runs both in one process
// and reports the ratio of their wall times.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <shared_mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "auvra/AccessController.h"

namespace
{

const int kReaders = 4;
const int kReadsPerReader = 4000;
const int kWrites = 200;
const int kSlots = 256;

struct AccessGate
{
	auvra::AccessController gate;
	void lockRead() { gate.GetReadAccess(); }
	void unlockRead() { gate.ReleaseReadAccess(); }
	void lockWrite() { gate.GetWriteAccess(); }
	void unlockWrite() { gate.ReleaseWriteAccess(); }
};

struct SharedMutexGate
{
	std::shared_mutex mutex;
	void lockRead() { mutex.lock_shared(); }
	void unlockRead() { mutex.unlock_shared(); }
	void lockWrite() { mutex.lock(); }
	void unlockWrite() { mutex.unlock(); }
};

// A table like the engine's: readers walk it (a lookup pass), the writer changes every slot.
struct Table
{
	int64_t slots[kSlots] = {};
};

struct Round
{
	double wall;
	double readers;
	double writer;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

//! One round: four readers and one writer started together; when the last reader and
//! the writer finished, and the whole round.
template <typename Gate>
Round runRound(Gate& gate, Table& table)
{
	Round round = {0, 0, 0};
	std::atomic<int> readersLeft{kReaders};
	std::chrono::steady_clock::time_point start;
	std::atomic<int> ready{0};
	std::atomic<bool> go{false};
	std::atomic<int64_t> sink{0};
	std::vector<std::thread> threads;
	for (int r = 0; r < kReaders; ++r)
		threads.emplace_back([&] {
			++ready;
			while (!go.load())
				std::this_thread::yield();
			int64_t sum = 0;
			for (int i = 0; i < kReadsPerReader; ++i)
			{
				gate.lockRead();
				for (int s = 0; s < kSlots; ++s)
					sum += table.slots[s];
				gate.unlockRead();
			}
			sink += sum;
			if (--readersLeft == 0)
				round.readers = secondsSince(start);
		});
	threads.emplace_back([&] {
		++ready;
		while (!go.load())
			std::this_thread::yield();
		for (int i = 0; i < kWrites; ++i)
		{
			gate.lockWrite();
			for (int s = 0; s < kSlots; ++s)
				table.slots[s] += s;
			gate.unlockWrite();
		}
		round.writer = secondsSince(start);
	});
	while (ready.load() != kReaders + 1)
		std::this_thread::yield();
	start = std::chrono::steady_clock::now();
	go = true;
	for (std::thread& t : threads)
		t.join();
	benchmark::DoNotOptimize(sink.load());
	round.wall = secondsSince(start);
	return round;
}

template <typename Gate>
void BM_Gate(benchmark::State& state)
{
	Gate gate;
	Table table;
	for (auto _ : state)
		state.SetIterationTime(runRound(gate, table).wall);
	state.SetItemsProcessed(state.iterations() * (kReaders * kReadsPerReader + kWrites));
}

void BM_AccessController_4Readers1Writer(benchmark::State& state)
{
	BM_Gate<AccessGate>(state);
}

void BM_SharedMutex_4Readers1Writer(benchmark::State& state)
{
	BM_Gate<SharedMutexGate>(state);
}

void addRound(Round& sum, const Round& r)
{
	sum.wall += r.wall;
	sum.readers += r.readers;
	sum.writer += r.writer;
}

// Both gates, alternately, in every iteration. The ratios are the gate's times over the
// mutex's: the whole round, the readers' finish and the writer's finish (a polling writer
// waits while readers keep coming).
void BM_AccessControllerOverSharedMutex(benchmark::State& state)
{
	AccessGate access;
	SharedMutexGate shared;
	Table table;
	Round a = {0, 0, 0};
	Round m = {0, 0, 0};
	for (auto _ : state)
	{
		addRound(a, runRound(access, table));
		addRound(m, runRound(shared, table));
	}
	const double ms = 1000.0 / double(state.iterations());
	state.counters["gate_ms"] = a.wall * ms;
	state.counters["mutex_ms"] = m.wall * ms;
	state.counters["gate_writer_ms"] = a.writer * ms;
	state.counters["mutex_writer_ms"] = m.writer * ms;
	state.counters["ratio"] = a.wall / m.wall;
	state.counters["readers_ratio"] = a.readers / m.readers;
	state.counters["writer_ratio"] = a.writer / m.writer;
}

} // namespace

BENCHMARK(BM_AccessController_4Readers1Writer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SharedMutex_4Readers1Writer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AccessControllerOverSharedMutex)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
