// Reading zip entries through the file system against raw zlib inflate of the same
// bytes, and name lookups in a mounted archive.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <fcntl.h>
#include <memory>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench/ThreadClock.h"
#include "core/io/CFileSystem.h"
#include "core/io/CZipReader.h"
#include "core/io/IReadFile.h"

using namespace pelune;

namespace
{

// Compares reading compressed entries through the mounted file system with plain zlib, and times
// name lookups on a larger archive. The benchmarks share one fixture, created on first use, which
// generates both archives with a script, mounts them and also opens each with a reader of its own.
// From the reader's entry records it copies the compressed bytes into memory, so the zlib side
// touches no files. This count and the next must match the ranges in the script.
const int EntryCount = 2000;
const int LookupCount = 10000;

//! Runs f with standard output sent to /dev/null (the reader prints a line per entry).
template <class F>
void quietly(F f)
{
	// Text already buffered has to reach the real output before descriptor 1 is redirected.
	std::fflush(stdout);
	const int saved = ::dup(1);
	const int null = ::open("/dev/null", O_WRONLY);
	::dup2(null, 1);
	f();
	// Pushes out what f printed while descriptor 1 still points to /dev/null; after the restore it
	// would show up on the terminal.
	std::fflush(stdout);
	::dup2(saved, 1);
	::close(null);
	::close(saved);
}

// Its constructor does all the setup and aborts if a step such as the script fails. The objects it
// creates are kept until the process ends.
struct SArchives
{
	SArchives()
	{
		if (::chdir(KV_BINARY_DIR) != 0)
			std::abort();
		// The fixed seed gives the same words and sizes on every run. For n = 12000 it joins 2000
		// words, about 13000 characters, and cuts them to n. The names archive is stored
		// uncompressed with one-byte bodies, as only its directory matters. The quoted EOF keeps
		// the shell from expanding anything in the script.
		const char* script =
			"/usr/bin/python3 - <<'EOF'\n"
			"import os, random, zipfile\n"
			"d = 'app/native/data/benchio'\n"
			"os.makedirs(d, exist_ok=True)\n"
			"r = random.Random(5)\n"
			"words = [bytes(r.choice(b'abcdefghijklmnopqrstuvwxyz') for _ in range(r.randint(2, 9))) for _ in range(3000)]\n"
			"with zipfile.ZipFile(d + '/entries.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
			"    for i in range(2000):\n"
			"        n = r.randint(2000, 30000)\n"
			"        text = b' '.join(r.choice(words) for _ in range(n // 6))[:n]\n"
			"        z.writestr('e/entry%04d.txt' % i, text)\n"
			"with zipfile.ZipFile(d + '/names.zip', 'w', zipfile.ZIP_STORED) as z:\n"
			"    for i in range(10000):\n"
			"        z.writestr('folder%02d/Name_%05d.dat' % (i % 37, i), b'x')\n"
			"EOF\n";
		if (std::system(script) != 0)
			std::abort();
		fs = io::createFileSystem();
		quietly([this] {
			fs->addZipFileArchive("benchio/entries.zip", true, true);
			fs->addZipFileArchive("benchio/names.zip", true, true);
			// Separate readers beside the mounted archives, because the entry records and findFile
			// are used directly.
			entries = new io::CZipReader("benchio/entries.zip", true, true);
			names = new io::CZipReader("benchio/names.zip", true, true);
		});
		for (int i = 0; i < EntryCount; ++i)
		{
			char n[64];
			std::snprintf(n, sizeof(n), "e/entry%04d.txt", i);
			entryNames.push_back(n);
		}
		for (int i = 0; i < LookupCount; ++i)
		{
			char n[64];
			// Same folder and number as in the script, but NAME_ where the archive has Name_, so a
			// match depends on case being ignored. For i = 38 this is folder01/NAME_00038.dat.
			std::snprintf(n, sizeof(n), "folder%02d/NAME_%05d.dat", i % 37, i);
			lookupNames.push_back(n);
		}
		// The compressed bytes of every entry, for the raw side.
		FILE* f = std::fopen("app/native/data/benchio/entries.zip", "rb");
		for (int i = 0; i < entries->getFileCount(); ++i)
		{
			const io::SZipFileEntry* e = entries->getFileInfo(i);
			std::string c(e->header.DataDescriptor.CompressedSize, '\0');
			// The position is that of the entry's compressed data, so no zip header ends up in the
			// copy.
			std::fseek(f, e->fileDataPosition, SEEK_SET);
			if (std::fread(&c[0], 1, c.size(), f) != c.size())
				std::abort();
			compressed.push_back(c);
			// Runs parallel to compressed: the same index means the same entry in both.
			sizes.push_back(e->header.DataDescriptor.UncompressedSize);
		}
		std::fclose(f);
	}

	io::IFileSystem* fs;
	io::CZipReader* entries;
	io::CZipReader* names;
	std::vector<std::string> entryNames;
	std::vector<std::string> lookupNames;
	std::vector<std::string> compressed;
	std::vector<unsigned> sizes;
};

// Built on the first call. Each benchmark calls this before its loop, so the setup is never timed.
SArchives& archives()
{
	static SArchives a;
	return a;
}

//! Every entry opened by name through the file system and read into one buffer.
size_t readThroughFileSystem(SArchives& a, std::vector<char>& out)
{
	size_t total = 0;
	for (const std::string& name : a.entryNames)
	{
		io::IReadFile* f = a.fs->createAndOpenFile(name.c_str());
		const long size = f->getSize();
		// The buffer only grows, so once the largest entry has been read no further allocation is
		// needed.
		if (out.size() < static_cast<size_t>(size))
			out.resize(size);
		total += f->read(out.data(), static_cast<u32>(size));
		f->drop();
	}
	return total;
}

//! The same entries inflated by zlib alone from memory, each into a new buffer.
size_t inflateRaw(SArchives& a)
{
	size_t total = 0;
	for (size_t i = 0; i < a.compressed.size(); ++i)
	{
		std::unique_ptr<char[]> buffer(new char[a.sizes[i] ? a.sizes[i] : 1]);
		z_stream s = {};
		s.next_in = reinterpret_cast<Bytef*>(&a.compressed[i][0]);
		s.avail_in = static_cast<uInt>(a.compressed[i].size());
		s.next_out = reinterpret_cast<Bytef*>(buffer.get());
		s.avail_out = a.sizes[i];
		// Negative window bits select raw deflate, since zip entries carry no zlib header or
		// checksum trailer.
		inflateInit2(&s, -MAX_WBITS);
		// One call with Z_FINISH is enough, as all the input is present and the output buffer has
		// the full size.
		inflate(&s, Z_FINISH);
		total += s.total_out;
		inflateEnd(&s);
		benchmark::DoNotOptimize(buffer.get());
	}
	return total;
}

void BM_ReadEntriesThroughFileSystem(benchmark::State& state)
{
	SArchives& a = archives();
	std::vector<char> out;
	size_t bytes = 0;
	// Counts uncompressed bytes, as the zlib benchmark does, so the two rates can be compared.
	for (auto _ : state)
		bytes += readThroughFileSystem(a, out);
	state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_InflateEntriesWithZlib(benchmark::State& state)
{
	SArchives& a = archives();
	size_t bytes = 0;
	for (auto _ : state)
		bytes += inflateRaw(a);
	state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

//! Both sides in turn; "ratio" is zlib time over file-system time (processor time; 1 is as
//! fast as zlib).
void BM_ZipReadRatio(benchmark::State& state)
{
	SArchives& a = archives();
	std::vector<char> out;
	double ours = 0, raw = 0;
	for (auto _ : state)
	{
		const double t0 = threadCpuSeconds();
		benchmark::DoNotOptimize(readThroughFileSystem(a, out));
		// Ends the first measurement and starts the second, so nothing falls between them.
		const double t1 = threadCpuSeconds();
		benchmark::DoNotOptimize(inflateRaw(a));
		const double t2 = threadCpuSeconds();
		ours += t1 - t0;
		raw += t2 - t1;
	}
	state.counters["fs_ms"] = benchmark::Counter(ours * 1000 / state.iterations());
	state.counters["zlib_ms"] = benchmark::Counter(raw * 1000 / state.iterations());
	// 100 ms through the file system against 80 ms for zlib gives 0.8; below 1 the file system is
	// slower.
	state.counters["ratio"] = benchmark::Counter(ours > 0 ? raw / ours : 0);
}

void BM_LookupTenThousandNames(benchmark::State& state)
{
	SArchives& a = archives();
	for (auto _ : state)
	{
		int found = 0;
		// findFile gives an index, and a negative one means not found, so each hit adds 1.
		for (const std::string& n : a.lookupNames)
			found += a.names->findFile(n.c_str()) >= 0;
		// A miss would make the timing meaningless, so all 10000 names have to be found.
		if (found != LookupCount)
			state.SkipWithError("lookup missed");
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(state.iterations() * LookupCount);
}

void BM_ExistFileTenThousandNames(benchmark::State& state)
{
	SArchives& a = archives();
	for (auto _ : state)
	{
		int found = 0;
		// The same names, but asked of the file system with both archives mounted, not of a single
		// reader.
		for (const std::string& n : a.lookupNames)
			found += a.fs->existFile(n.c_str());
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(state.iterations() * LookupCount);
}

} // namespace

BENCHMARK(BM_ReadEntriesThroughFileSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateEntriesWithZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipReadRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupTenThousandNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExistFileTenThousandNames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
