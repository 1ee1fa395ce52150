// Loading a 5,000-row ".she" table against reading the same file with one fread.
// The "ratio" counter is fread time over load time (1 would mean parsing is free). The
// "floor_ratio" counter compares the load with the memory work no loader avoids: the fread,
// the string bytes moved once (each string needs its terminator) and every cell written once.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/ThreadClock.h"
#include "core/ByteReader.h"
#include "game/data/KResource.h"

using namespace pelune;

namespace
{

const char* const TableName = "bench.she";
const int Rows = 5000;

void put(std::vector<u8>& out, u32 v, int width)
{
	for (int i = 0; i < width; ++i)
		out.push_back(static_cast<u8>(v >> (8 * i)));
}

//! Six numeric columns of every width (a big-endian float among them) and two strings.
void writeTable()
{
	const u8 numericTypes[] = {4, 16, 8, 128, 32, 2};
	const int widths[] = {4, 2, 1, 4, 4, 2};
	std::vector<u8> out;
	put(out, 2, 2);
	put(out, Rows, 2);
	put(out, 6, 2);
	put(out, Rows, 2);
	out.insert(out.end(), {8, 8, 0x48});
	std::string strings;
	for (int r = 0; r < Rows; ++r)
	{
		const std::string name = "item_" + std::to_string(r);
		const std::string text = "A description of item number " + std::to_string(r);
		put(out, static_cast<u32>(name.size()), 1);
		put(out, static_cast<u32>(text.size()), 1);
		strings += name + text;
	}
	out.insert(out.end(), strings.begin(), strings.end());
	out.insert(out.end(), numericTypes, numericTypes + 6);
	out.push_back(0x48);
	for (int r = 0; r < Rows; ++r)
		for (int c = 0; c < 6; ++c)
			put(out, static_cast<u32>(r * 7 + c), widths[c]);
	FILE* f = std::fopen(TableName, "wb");
	std::fwrite(out.data(), 1, out.size(), f);
	std::fclose(f);
}

struct SScratch
{
	SScratch()
	{
		const std::string dir = std::string(KV_BINARY_DIR) + "/bench-gamedata";
		std::filesystem::create_directories(dir);
		if (::chdir(dir.c_str()) != 0)
			std::abort();
		writeTable();
	}
};

void ensureTable()
{
	static SScratch scratch;
}

//! What every loader does at least: a buffer of the file's size and one fread into it.
//! The malloc block, size bytes.
u8* readFile(std::size_t& size)
{
	FILE* f = std::fopen(TableName, "rb");
	std::fseek(f, 0, SEEK_END);
	size = static_cast<std::size_t>(std::ftell(f));
	std::fseek(f, 0, SEEK_SET);
	u8* buffer = static_cast<u8*>(std::malloc(size));
	if (std::fread(buffer, 1, size, f) != size)
		std::abort();
	std::fclose(f);
	return buffer;
}

std::size_t readWhole()
{
	std::size_t size = 0;
	u8* buffer = readFile(size);
	benchmark::DoNotOptimize(buffer[size / 2]);
	std::free(buffer);
	return size;
}

//! readWhole plus the string bytes moved down over the lengths in one memmove and the
//! table's cells written once, in order.
std::size_t readMoveAndFill()
{
	std::size_t size = 0;
	u8* buffer = readFile(size);
	const std::size_t lengths = 11 + 2 * Rows;
	const std::size_t strings = size - lengths - 7 - 17 * Rows;
	std::memmove(buffer + 11, buffer + lengths, strings);
	const std::size_t cells = 8 * Rows;
	u32* cell = static_cast<u32*>(std::malloc(cells * sizeof(u32)));
	for (std::size_t i = 0; i < cells; ++i)
		cell[i] = buffer[i];
	benchmark::DoNotOptimize(cell[cells / 2]);
	std::free(cell);
	std::free(buffer);
	return size;
}

void loadTable()
{
	XMLData_* t = KResource::getXmlFile(TableName);
	if (!t || t->rows != Rows)
		std::abort();
	benchmark::DoNotOptimize(t->cells);
	KResource::freeXMLfile(t);
}

void BM_TableLoad(benchmark::State& state)
{
	ensureTable();
	for (auto _ : state)
		loadTable();
	state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_TableLoad);

void BM_OneFread(benchmark::State& state)
{
	ensureTable();
	std::size_t size = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(size = readWhole());
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_OneFread);

void BM_TableLoadAgainstFread(benchmark::State& state)
{
	ensureTable();
	double fread = 0, load = 0, floor = 0;
	for (auto _ : state)
	{
		const double t0 = threadCpuSeconds();
		benchmark::DoNotOptimize(readWhole());
		const double t1 = threadCpuSeconds();
		loadTable();
		const double t2 = threadCpuSeconds();
		benchmark::DoNotOptimize(readMoveAndFill());
		const double t3 = threadCpuSeconds();
		fread += t1 - t0;
		load += t2 - t1;
		floor += t3 - t2;
	}
	const double us = 1e6 / static_cast<double>(state.iterations());
	state.counters["fread_us"] = fread * us;
	state.counters["load_us"] = load * us;
	state.counters["floor_us"] = floor * us;
	state.counters["ratio"] = fread / load;
	state.counters["floor_ratio"] = floor / load;
}
BENCHMARK(BM_TableLoadAgainstFread);

} // namespace

BENCHMARK_MAIN();
