// A sox tone played with a fade-out through the whole library into a recording sink, the
// recording written as a WAV and measured by sox.

#include <cmath>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "AuvraFixtures.h"
#include "SoxTones.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DecoderRaw.h"
#include "auvra/DriverQSA.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamMemoryBuffer.h"
#include "platform/RecordingPcmSink.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/Patience.h"

using namespace auvra;

namespace
{

// 5 ms blocks: the emitter pass runs once per block, in lockstep with the driver thread.
const int kBlockFrames = 240;
// 240 frames at 48000 Hz last 0.005 s, the time each emitter pass below is told has gone by.
const float kBlockSeconds = float(kBlockFrames) / 48000.0f;

std::string stat(const std::string& wav, const std::string& trim)
{
	return auvratest::commandOutput("sox '" + wav + "' -n " + trim + " stat");
}

TEST(AuvraTone, ASecondOfToneWithAHalfSecondFadeOutPlaysIntoTheRecordingSink)
{
	const std::string tone = auvratest::soxTone("tone1s_m16_48000.raw", 48000, 1, "synth 1 sine 440 vol 0.5");
	ASSERT_FALSE(tone.empty());
	pelune::RecordingPcmSink sink(kBlockFrames * 4);
	AuvraEngineInternal* engine = GetAuvraEngineInternal();
	engine->RegisterStreamType(StreamMemoryBufferFactory);
	engine->RegisterStreamType(StreamCFileFactory);
	engine->RegisterDecoderType(DecoderRawFactory);
	engine->SetDriver(CreateDriver(&sink));
	{
		// A raw file has no header, so the format comes from here: one channel, 48000 Hz, 16 bits
		// and 48000 samples, which is one second.
		TrackParams format = {1, 48000, 16, 48000};
		DataHandle sound = engine->LoadDataSource(1, const_cast<char*>(tone.c_str()), 0, &format, 1);
		EmitterHandle e = engine->CreateEmitter(sound, 0, nullptr);
		ASSERT_NE(-1, e.GetId());
		// Writes are held before Play, and the returned count is the base for the loop, where each
		// turn waits for one more write, runs one pass and then lets the sink step.
		std::size_t writes = sink.HoldWrites(true);
		engine->Play(e, false, 0.0f);
		// 210 blocks of 5 ms make 1.05 s, so the passes go on for ten blocks after the fade's end
		// at 1.0 s, before IsDone is asked.
		for (int block = 0; block < 210; ++block)
		{
			ASSERT_TRUE(sink.WaitForWrites(++writes, pelune::test::PatienceMilliseconds));
			// Block n is mixed after pass n: the fade starts with block 100, at 0.5 s.
			if (block == 100)
				engine->Stop(e, 0.5f);
			engine->UpdateEmitters(kBlockSeconds);
			sink.Step();
		}
		sink.HoldWrites(false);
		EXPECT_TRUE(engine->IsDone(e));
	}
	// The engine goes before the samples are read, and the sink, declared outside the inner block,
	// outlives it.
	AuvraDelete(engine);
	FileSystemInterface::DestroyInstance();

	const std::vector<int16_t> samples = sink.Samples();
	std::size_t first = 0;
	while (first < samples.size() && samples[first] == 0)
		++first;
	// A sine starts at zero, so the first non-zero sample can lie just after the true start.
	// Rounding down to a block of 480 samples restores it: 962 becomes 960.
	first -= first % (kBlockFrames * 2);
	ASSERT_GE(samples.size(), first + 96000);
	const std::string raw = pelune::test::ownName(auvratest::toneDir() + "fade_out") + ".raw";
	const std::string wav = pelune::test::ownName(auvratest::toneDir() + "fade_out") + ".wav";
	{
		std::ofstream out(raw, std::ios::binary);
		out.write(reinterpret_cast<const char*>(samples.data() + first), 96000 * 2);
	}
	ASSERT_EQ(0, std::system(("sox -t raw -r 48000 -e signed-integer -b 16 -c 2 '" + raw + "' '" + wav + "'").c_str()));

	const std::string whole = stat(wav, "");
	EXPECT_NEAR(1.0, auvratest::statValue(whole, "Length (seconds)"), 0.01);
	const double input = auvratest::statValue(
		auvratest::commandOutput("sox -t raw -r 48000 -e signed-integer -b 16 -c 1 '" + tone + "' -n stat"),
		"RMS     amplitude");
	// Centred: each side at the equal-power 11585 / 16384.
	const double full = input * 11585.0 / 16384.0;
	const double head = auvratest::statValue(stat(wav, "trim 0 0.5"), "RMS     amplitude");
	const double tail = auvratest::statValue(stat(wav, "trim 0.5"), "RMS     amplitude");
	EXPECT_NEAR(full, head, full * 0.01);
	// The mean square of a straight ramp from 1 to 0 is 1/3, so its RMS is the full level over the
	// square root of 3: 0.25 would give about 0.144.
	EXPECT_NEAR(full / std::sqrt(3.0), tail, full / std::sqrt(3.0) * 0.01) << "a linear fade to silence";
	std::remove(raw.c_str());
	std::remove(wav.c_str());
}

} // namespace
