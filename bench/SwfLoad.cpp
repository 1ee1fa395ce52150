// Movie loading: a generated 10 MB movie, and a 1024 x 1024 lossless bitmap through the movie
// reader's inflate (blocks from the file, the rest given back) against zlib's one-call inflate of
// the same data (ratio reported as a counter).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/base/texture_substitution.h"

namespace
{

// Times two parts of the movie reader on data generated at startup, so no sample files are needed.
// For parsing, a text description is turned into a movie by the swfwrite tool and read back into a
// string, and each iteration parses that string from memory, which keeps the disk out of the
// timing. For inflating, a synthetic bitmap is compressed once and then unpacked by both sides
// into the same buffer. This empty callback swallows log output during the parsing runs.
void quiet(bool, const char*) {}

std::string makeMovie(const std::string& name, const std::string& text)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/swfload_bench";
	std::system(("mkdir -p " + dir).c_str());
	// The temporary stream is closed at the end of this statement, so the text is complete on disk
	// before swfwrite opens it.
	std::ofstream(dir + "/" + name + ".txt") << text;
	std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + dir + "/" + name + ".txt " + dir + "/" + name + ".swf").c_str());
	std::ifstream in(dir + "/" + name + ".swf", std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

// Parses the movie from scratch on every call, as the definition is released on return. The bytes
// must stay alive and unchanged until then.
void load(std::string& bytes)
{
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), &bytes[0]);
	swfrt::smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(nullptr, 0, 1);
	movie->read(file);
}

//! About 10 MB: frames of place, move and remove tags, labels, and every six frames 30 KB of
//! either action records (read record by record) or an unknown tag (skipped).
std::string tenMegabyteMovie()
{
	std::ostringstream text;
	text << "movie fws frames 2000\n";
	// Two hex digits make a byte, so 60000 characters become a 30000-byte tag body.
	const std::string blob(30000 * 2, 'a');
	std::string actions = "doaction\n";
	// Each Push puts three values on the stack and the three Pops take them off, so it stays
	// balanced. The 50 strings of 595 characters come to about 30 KB.
	for (int i = 0; i < 50; ++i)
		actions += "Push \"" + std::string(595, 'x') + "\" 1 2.5\nPop\nPop\nPop\n";
	actions += "endactions\n";
	for (int f = 0; f < 2000; ++f)
	{
		// Depths run from 1 to 50, and what a frame places it also moves and removes, so nothing
		// piles up from frame to frame.
		text << "label f" << f << "\nplace2 depth " << (f % 50 + 1) << " id 1 matrix " << f << ",20\n";
		text << "place2 depth " << (f % 50 + 1) << " move matrix 1,2,1.5,0.5\nremove2 " << (f % 50 + 1) << "\n";
		// Frames 0, 12, ... 1992 carry actions and frames 6, 18, ... 1998 the unknown tag: 334
		// blocks of about 30 KB, or roughly 10 MB.
		if (f % 12 == 0)
			text << actions;
		if (f % 12 == 6)
			text << "tag 777 " << blob << "\n";
		text << "show\n";
	}
	text << "end\n";
	return makeMovie("ten_mb", text.str());
}

void BM_ReadTenMegabyteMovie(benchmark::State& state)
{
	swfrt::register_log_callback(quiet);
	// The tag loaders have to be registered before the first movie is read.
	swfrt::ensure_loaders_registered();
	std::string bytes = tenMegabyteMovie();
	for (auto _ : state)
		load(bytes);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
	state.counters["movie_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadTenMegabyteMovie)->Unit(benchmark::kMillisecond);

void BM_LosslessBitmapInflateAgainstZlib(benchmark::State& state)
{
	const int side = 1024;
	std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
	// The first term repeats every 256 bytes and the second changes every 2048, so the data
	// compresses without being uniform. At i = 2048 the low byte of 14336 is 0, and the xor with 1
	// gives 1.
	for (std::size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 11));
	// compressBound gives the worst case. compress2 then overwrites packed_size with the real
	// length, and the resize cuts off the unused tail.
	uLongf packed_size = compressBound(static_cast<uLong>(pixels.size()));
	std::vector<uint8_t> packed(packed_size);
	compress2(packed.data(), &packed_size, pixels.data(), static_cast<uLong>(pixels.size()), 6);
	packed.resize(packed_size);
	std::vector<uint8_t> out(pixels.size());
	double ours = 0, theirs = 0;
	for (auto _ : state)
	{
		auto t0 = std::chrono::steady_clock::now();
		swfrt::kx_file in(swfrt::kx_file::memory_buffer, static_cast<int>(packed.size()), packed.data());
		swfrt::inflate_wrapper(&in, out.data(), static_cast<int>(out.size()));
		auto t1 = std::chrono::steady_clock::now();
		// uncompress takes the capacity in and writes the length out through this variable, so it
		// is set anew each time.
		uLongf size = static_cast<uLongf>(out.size());
		uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
		auto t2 = std::chrono::steady_clock::now();
		ours += std::chrono::duration<double>(t1 - t0).count();
		theirs += std::chrono::duration<double>(t2 - t1).count();
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["swfrt_ms"] = ours * 1000 / state.iterations();
	state.counters["zlib_ms"] = theirs * 1000 / state.iterations();
	// Below 1 the movie reader is faster; 30 ms against 20 ms gives 1.5.
	state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_LosslessBitmapInflateAgainstZlib)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
