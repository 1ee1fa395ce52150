// Decoding speed: IMA ADPCM of a 60 s stereo WAV through the library against sox decoding
// the same file as a process, and Ogg Vorbis through the adapter against stb_vorbis
// called directly on the same bytes. Fixtures are made by sox and oggenc in /tmp.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The declarations only: the decoder itself is Debian's libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DecoderStbVorbis.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace
{

// Must end in a slash, because file names are appended directly.
const std::string kDir = "/tmp/kv_bench_audiodecode/";

// Returns the path of the named file, running the command only if the file does not exist yet. A
// changed command therefore takes effect only under a new name or after the old file is deleted.
// The command must contain @OUT@, which is replaced by the quoted path; without it replace()
// throws.
std::string fixture(const std::string& name, const std::string& command)
{
	const std::string path = kDir + name;
	if (std::FILE* f = std::fopen(path.c_str(), "rb"))
	{
		std::fclose(f);
		return path;
	}
	std::string line = command;
	line.replace(line.find("@OUT@"), 5, "'" + path + "'");
	std::system(("mkdir -p " + kDir + " && " + line).c_str());
	return path;
}

// Reads in chunks of 64 KiB until fread returns 0. A file that cannot be opened gives an empty
// vector.
std::vector<unsigned char> readAll(const std::string& path)
{
	std::vector<unsigned char> bytes;
	if (std::FILE* f = std::fopen(path.c_str(), "rb"))
	{
		unsigned char chunk[65536];
		for (std::size_t n; (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0;)
			bytes.insert(bytes.end(), chunk, chunk + n);
		std::fclose(f);
	}
	return bytes;
}

//! Decodes the bytes whole with a decoder of the factory; the bytes produced.
long decodeThrough(auvra::DecoderFactory factory, std::vector<unsigned char>& bytes)
{
	auvra::StreamMemoryBufferParams params = {bytes.data(), int32_t(bytes.size()), false, false};
	auvra::StreamInterface* stream = auvra::StreamMemoryBufferFactory(&params);
	auvra::DecoderInterface* decoder = factory(nullptr);
	auvra::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
	auvra::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
	// Static, so that its allocation is paid once and not in every timed run.
	static std::vector<unsigned char> buffer(16384);
	long total = 0;
	// Decode returns the bytes it wrote; zero or a negative result ends the loop.
	for (int got; (got = cursor->Decode(buffer.data(), int(buffer.size()))) > 0;)
		total += got;
	// The decoder's cursor was created on the stream's cursor, so it goes first, and each cursor
	// goes before the object that created it.
	decoder->DestroyCursor(cursor);
	stream->DestroyCursor(streamCursor);
	auvra::AuvraDelete(decoder);
	auvra::AuvraDelete(stream);
	return total;
}

double seconds(std::chrono::steady_clock::time_point since)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ImaAdpcmAgainstSox(benchmark::State& state)
{
	const std::string path = fixture("ima60.wav",
		"sox -V1 -D -n -r 44100 -c 2 -e ima-adpcm -t wav @OUT@ synth 60 sine 440 sine 660 gain -3");
	std::vector<unsigned char> bytes = readAll(path);
	double ours = 0, sox = 0;
	long runs = 0;
	for (auto _ : state)
	{
		auto t0 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(decodeThrough(auvra::DecoderMSWavFactory, bytes));
		ours += seconds(t0);
		// Keeps the sox run out of the time the framework reports; the counters use the sums taken
		// here by hand.
		state.PauseTiming();
		t0 = std::chrono::steady_clock::now();
		// The sox time includes starting a shell and the process, not just decoding.
		std::system(("sox -V1 '" + path + "' -e signed-integer -b 16 -t raw /dev/null").c_str());
		sox += seconds(t0);
		++runs;
		state.ResumeTiming();
	}
	state.counters["auvra_ms"] = 1000.0 * ours / double(runs);
	state.counters["sox_process_ms"] = 1000.0 * sox / double(runs);
	state.counters["sox_over_auvra"] = ours > 0 ? sox / ours : 0.0;
}

void OggAdapterAgainstStbVorbis(benchmark::State& state)
{
	// The WAV has to exist first, since oggenc takes it as input for the second fixture.
	const std::string wav = fixture("tone10.wav", "sox -V1 -n -r 44100 -b 16 -c 2 -t wav @OUT@ synth 10 sine 440 sine 550 gain -6");
	const std::string ogg = fixture("tone10.ogg", "oggenc -Q -q 4 -o @OUT@ '" + wav + "'");
	std::vector<unsigned char> bytes = readAll(ogg);
	double ours = 0, direct = 0;
	long runs = 0;
	for (auto _ : state)
	{
		auto t0 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(decodeThrough(auvra::DecoderStbVorbisFactory, bytes));
		ours += seconds(t0);
		// Opening and closing are timed here too, as decodeThrough also creates and destroys its
		// decoder within the measured time.
		t0 = std::chrono::steady_clock::now();
		int error = 0;
		stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
		// 8192 shorts are 16384 bytes, the same buffer size as in decodeThrough.
		static std::vector<short> buffer(8192);
		long total = 0;
		// The limit is in shorts over both channels, while the result counts samples per channel,
		// so one call yields at most 4096. If opening failed, v is null and the loop is skipped.
		for (int got; v && (got = stb_vorbis_get_samples_short_interleaved(v, 2, buffer.data(), 8192)) > 0;)
			total += got;
		benchmark::DoNotOptimize(total);
		if (v)
			stb_vorbis_close(v);
		direct += seconds(t0);
		++runs;
	}
	state.counters["adapter_ms"] = 1000.0 * ours / double(runs);
	state.counters["stb_direct_ms"] = 1000.0 * direct / double(runs);
	state.counters["adapter_over_direct"] = direct > 0 ? ours / direct : 0.0;
}

} // namespace

// The fixed count keeps the framework from choosing its own, so the counters are means over five
// runs and sox is started five times.
BENCHMARK(ImaAdpcmAgainstSox)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OggAdapterAgainstStbVorbis)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
