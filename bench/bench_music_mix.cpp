// Interactive-music decoding: one looping segment read straight into the output, against
// a crossfade of two segments mixed with their gains (the third, dying one is silenced
// within its first buffer), both 48 kHz stereo in buffers of 1024 frames. The counter
// mix_ratio is the time of the mix over that of the single path, both timed in every
// iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/AuvraNativeSubDecoder.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderNativeCursor.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"

using namespace auvra;

namespace
{

// Compares the decoding cost of one interactive-music state with that of a piece whose state has
// just been changed twice. Command-line tools generate the piece, which is read into memory and
// given to two independent players. One player stays in its first state while the other is
// switched to s1 and s2 before timing begins, and then both decode one block per iteration. A
// block is 1024 frames of two 16-bit channels, 4 bytes a frame, so 4096 bytes.
const int kMusicBenchBlockBytes = 1024 * 4;

std::vector<unsigned char> musicBenchFile()
{
	const std::string dir = KV_BINARY_DIR "/benchmusic/";
	std::system(("mkdir -p '" + dir + "'").c_str());
	const char* tones[3] = {"sine 300 vol 0.3", "sine 500 vol 0.3", "sine 700 vol 0.3"};
	std::string text;
	for (int i = 0; i < 3; ++i)
	{
		const std::string wav = dir + "s" + std::to_string(i) + ".wav";
		// 480000s counts samples, so each tone lasts 10 seconds at 48 kHz.
		std::system(("sox -D -V1 -n -r 48000 -c 2 -b 16 -e signed-integer '" + wav + "' synth 480000s " + tones[i]).c_str());
		const std::string n = std::to_string(i);
		// Each tone gets its own chain of segment, playlist, group and state sharing one number:
		// state s1 names p1, whose element plays S1.
		text += "segment S" + n + " " + wav + "\nplaylist p" + n + "\ngroup p" + n + "\nelement p" + n + " 0 S" + n +
			" loops 100\nstate s" + n + " p" + n + "\n";
	}
	text += "rule slow exit 0 fadeout 600 fadein 600 fadeinend 600\ntransition s0 s1 slow\ntransition s1 s2 slow\n";
	const std::string description = dir + "piece.txt";
	const std::string out = dir + "piece.aun";
	if (std::FILE* f = std::fopen(description.c_str(), "w"))
	{
		std::fputs(text.c_str(), f);
		std::fclose(f);
	}
	std::vector<unsigned char> bytes;
	// An empty vector is the failure signal that BM_MusicMix tests for.
	if (std::system((KV_BINARY_DIR "/aunwrite '" + description + "' '" + out + "'").c_str()) != 0)
		return bytes;
	if (std::FILE* f = std::fopen(out.c_str(), "rb"))
	{
		unsigned char chunk[65536];
		std::size_t n;
		while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
			bytes.insert(bytes.end(), chunk, chunk + n);
		std::fclose(f);
	}
	return bytes;
}

struct MusicBenchPlayer
{
	explicit MusicBenchPlayer(std::vector<unsigned char>& bytes)
	{
		StreamMemoryBufferParams params = {bytes.data(), int32_t(bytes.size()), false, false};
		stream = AuvraNew<StreamMemoryBuffer>(params);
		decoder = AuvraNew<DecoderNative>();
		streamCursor = stream->CreateNewCursor();
		cursor = static_cast<DecoderNativeCursor*>(decoder->CreateNewCursor(streamCursor));
	}
	~MusicBenchPlayer()
	{
		// Cursors go before the objects that created them, and the decoder's cursor before the
		// stream cursor it was given.
		decoder->DestroyCursor(cursor);
		stream->DestroyCursor(streamCursor);
		AuvraDelete(decoder);
		AuvraDelete(stream);
	}
	StreamMemoryBuffer* stream;
	DecoderNative* decoder;
	StreamCursorInterface* streamCursor;
	DecoderNativeCursor* cursor;
};

void BM_MusicMix(benchmark::State& state)
{
	std::vector<unsigned char> bytes = musicBenchFile();
	if (bytes.empty())
	{
		state.SkipWithError("aunwrite or sox failed");
		return;
	}
	// Both players get a pointer into bytes, which is declared earlier and so outlives them.
	MusicBenchPlayer single(bytes);
	MusicBenchPlayer mixed(bytes);
	std::vector<unsigned char> out(kMusicBenchBlockBytes);
	// A block is decoded in each state before the next switch, so s0 and s1 have both produced
	// sound by the time they are left. None of this is timed.
	mixed.cursor->Decode(out.data(), kMusicBenchBlockBytes);
	mixed.cursor->SetInteractiveMusicState("s1");
	mixed.cursor->Decode(out.data(), kMusicBenchBlockBytes);
	mixed.cursor->SetInteractiveMusicState("s2");
	mixed.cursor->Decode(out.data(), kMusicBenchBlockBytes);
	double singleSeconds = 0.0;
	double mixedSeconds = 0.0;
	for (auto _ : state)
	{
		const auto t0 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(single.cursor->Decode(out.data(), kMusicBenchBlockBytes));
		// The middle time stamp ends one measurement and starts the other, so both paths run under
		// the same conditions in each iteration.
		const auto t1 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(mixed.cursor->Decode(out.data(), kMusicBenchBlockBytes));
		const auto t2 = std::chrono::steady_clock::now();
		singleSeconds += std::chrono::duration<double>(t1 - t0).count();
		mixedSeconds += std::chrono::duration<double>(t2 - t1).count();
	}
	state.counters["segments_mixed"] = mixed.cursor->GetSubDecoder()->Position().activeCount;
	// A total of 3 s mixed against 2 s single gives 1.5; the test avoids dividing by zero when
	// nothing was timed.
	state.counters["mix_ratio"] = singleSeconds > 0.0 ? mixedSeconds / singleSeconds : 0.0;
}
BENCHMARK(BM_MusicMix);

} // namespace

BENCHMARK_MAIN();
