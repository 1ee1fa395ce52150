// Interactive music through emitters: a two-state piece built by aunwrite from sox tones
// plays through the mixer into the recording sink, and a state change at a known time
// gives, sample for sample, what a python3 mix of the same segments gives.

#include <atomic>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "MusicFixtures.h"
#include "SoxTones.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DecoderRaw.h"
#include "auvra/DriverQSA.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "platform/RecordingPcmSink.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/Patience.h"

using namespace auvra;

namespace
{

// 5 ms blocks: the emitter pass runs once per block, in lockstep with the driver thread.
const int kMusicBlockFrames = 240;
// The float conversion comes before the division: 240 / 48000 in integers would be 0, while this
// gives the 0.005 s by which each emitter pass moves time forward.
const float kMusicBlockSeconds = float(kMusicBlockFrames) / 48000.0f;

// One-second stereo tones and the piece made of them. The paths are kept so that a test can read
// the same WAVs that went into the container and compare the output with them.
struct MusicTones
{
	std::string a = auvratest::toneSegment(2, 48000, "sine 440 vol 0.3");
	std::string b = auvratest::toneSegment(2, 48000, "sine 660 vol 0.3");
	std::string text() const
	{
		// A change from calm to battle leaves A at its second cue, 43200, and B's first cue, 2400,
		// has to fall on that same frame, so B starts 2400 frames earlier. The cue numbers are
		// repeated in the python3 command below and have to change together with it.
		return "segment A " + a + " cue 4800 cue 43200\nsegment B " + b + " cue 2400 cue 45600\n"
			"playlist calm\ngroup calm\nelement calm 0 A start 1 loops 4\n"
			"playlist fight\ngroup fight\nelement fight 0 B start 1 loops 100\n"
			"rule cut exit 6 start 1\nstate calm calm\nstate battle fight\ntransition calm battle cut\n";
	}
};

// An engine whose driver writes to a recording sink. SetUp registers the factories in a fixed
// order because load() names them by index; run() then advances the driver and the emitters one
// block at a time, and recording() gives back what was heard.
class MusicEmitter : public ::testing::Test
{
protected:
	void SetUp() override
	{
		music = auvratest::buildMusic(tones.text());
		ASSERT_FALSE(music.empty());
		engine = GetAuvraEngineInternal();
		engine->RegisterStreamType(StreamMemoryBufferFactory);
		engine->RegisterStreamType(StreamCFileFactory);
		engine->RegisterDecoderType(DecoderRawFactory);
		// The two null entries take up indices 1 and 2, so that the native decoder gets index 3,
		// the number load() passes.
		engine->RegisterDecoderType(nullptr);
		engine->RegisterDecoderType(nullptr);
		ASSERT_EQ(3, engine->RegisterDecoderType(DecoderNativeFactory));
		engine->SetDriver(CreateDriver(&sink));
	}
	void TearDown() override
	{
		// A failed wait in run() returns before its own release of the sink, so the hold is lifted
		// here before the engine is deleted.
		sink.HoldWrites(false);
		AuvraDelete(engine);
		FileSystemInterface::DestroyInstance();
	}
	DataHandle load()
	{
		// Index 0 is the memory buffer stream and 3 the native decoder, as registered in SetUp.
		StreamMemoryBufferParams params = {music.data(), int32_t(music.size()), true, false};
		return engine->LoadDataSource(0, &params, 3, nullptr, 1);
	}
	//! Runs blocks in lockstep; before each block's pass, act(block).
	template <typename Act>
	void run(int blocks, Act act)
	{
		// The returned count is the starting point: each block waits for one write more than the
		// last, so the pass runs while the driver is held in that write, and Step() then lets it
		// go on.
		std::size_t writes = sink.HoldWrites(true);
		for (int block = 0; block < blocks; ++block)
		{
			// A failed assertion leaves only run(), not the test that called it; the caller goes
			// on with its own checks.
			ASSERT_TRUE(sink.WaitForWrites(++writes, pelune::test::PatienceMilliseconds));
			act(block);
			engine->UpdateEmitters(kMusicBlockSeconds);
			sink.Step();
		}
		sink.HoldWrites(false);
	}
	//! The recorded samples from the block where the music starts.
	std::vector<int16_t> recording()
	{
		const std::vector<int16_t> samples = sink.Samples();
		std::size_t first = 0;
		while (first < samples.size() && samples[first] == 0)
			++first;
		// A sine starts at zero, so the first nonzero sample comes a little after the true start.
		// Rounding down to a block of 480 samples restores it: a first nonzero sample at 1442
		// gives 1440.
		first -= first % (kMusicBlockFrames * 2);
		return std::vector<int16_t>(samples.begin() + long(first), samples.end());
	}

	MusicTones tones;
	std::vector<unsigned char> music;
	// The size is in bytes: 240 frames of two 16-bit channels are 960. As a member the sink
	// outlives the engine, which TearDown deletes.
	pelune::RecordingPcmSink sink{kMusicBlockFrames * 4};
	AuvraEngineInternal* engine = nullptr;
};

TEST_F(MusicEmitter, AStateChangeWhilePlayingMatchesAPythonMixOfTheSegments)
{
	DataHandle data = load();
	EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
	ASSERT_NE(-1, e.GetId());
	// At 0.7 s the emitter has decoded well past B's lead-in at 0.8 s (a second of output
	// is queued): the switch lands in A's first pass only if the queued audio is dropped
	// and decoded again under the new state.
	const int changeBlock = 140;
	engine->Play(e, false, 0.0f);
	// 420 blocks are run but 400 compared, which leaves 20 blocks for any silence before the music
	// starts.
	run(420, [&](int block) {
		if (block == changeBlock)
			engine->SetInteractiveMusicState(e, "battle");
	});
	const std::vector<int16_t> got = recording();
	const int frames = 400 * kMusicBlockFrames;
	ASSERT_GE(got.size(), std::size_t(frames) * 2);

	const std::string expectedPath = pelune::test::ownName(auvratest::toneDir() + "music_mix") + ".raw";
	// The change is handed over as a frame, 140 * 240 = 33600, counted from the start of the
	// music.
	const std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/music_mix.py '" + expectedPath +
		"' '" + tones.a + "' 4800 43200 '" + tones.b + "' 2400 45600 " +
		std::to_string(changeBlock * kMusicBlockFrames) + " " + std::to_string(frames);
	ASSERT_EQ(0, std::system(command.c_str()));
	const std::vector<unsigned char> bytes = auvratest::readFile(expectedPath);
	std::remove(expectedPath.c_str());
	ASSERT_EQ(std::size_t(frames) * 4, bytes.size());
	std::vector<int16_t> expected(std::size_t(frames) * 2);
	std::memcpy(expected.data(), bytes.data(), bytes.size());
	// The full size stands for no difference. The loop stops at the first mismatch, so a failure
	// gives one message with its frame instead of one for each sample.
	std::size_t firstDifference = expected.size();
	for (std::size_t i = 0; i < expected.size() && firstDifference == expected.size(); ++i)
		if (expected[i] != got[i])
			firstDifference = i;
	EXPECT_EQ(expected.size(), firstDifference) << "first differing frame " << firstDifference / 2;
	// B's lead-in starts at A's frame 40800, so that its cue 1 meets A's cue 2.
	EXPECT_NE(0, got[40800 * 2 + 2] - auvratest::wavSamples(tones.a)[40800 * 2 + 2]);
}

TEST_F(MusicEmitter, ChangesBeforePlayTakeEffectFromTheStartAndTheLastOneWins)
{
	const std::vector<int16_t> a = auvratest::wavSamples(tones.a);
	const std::vector<int16_t> b = auvratest::wavSamples(tones.b);
	struct Case
	{
		std::vector<const char*> states;
		const std::vector<int16_t>* heard;
	};
	// The empty list shows that calm is the state a piece starts in, so the second case differs
	// from it only by a battle request that calm has replaced.
	const Case cases[] = {{{"battle"}, &b}, {{"battle", "calm"}, &a}, {{}, &a}};
	for (const Case& c : cases)
	{
		DataHandle data = load();
		EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
		for (const char* s : c.states)
			engine->SetInteractiveMusicState(e, s);
		// The sink keeps recording across the cases, so what the earlier ones left is cut off by
		// this count.
		const std::size_t before = sink.Samples().size();
		engine->Play(e, false, 0.0f);
		run(20, [](int) {});
		// Without this the emitter would go on sounding under the next case.
		engine->KillEmitter(e);
		std::vector<int16_t> samples = sink.Samples();
		samples.erase(samples.begin(), samples.begin() + long(before));
		std::size_t first = 0;
		while (first < samples.size() && samples[first] == 0)
			++first;
		first -= first % (kMusicBlockFrames * 2);
		ASSERT_GE(samples.size(), first + 2000);
		// 2000 samples are 1000 frames, which end before either segment's first cue, so this
		// compares the lead-in from the segment's very first frame.
		EXPECT_TRUE(std::equal(samples.begin() + long(first), samples.begin() + long(first) + 2000, c.heard->begin()))
			<< c.states.size() << " changes";
	}
}

TEST_F(MusicEmitter, NamesLongerThanTheFieldAndOtherContentAreHandledSafely)
{
	DataHandle data = load();
	EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
	// Neither this name nor the null below names a state of the piece, so calm has to go on
	// playing after both.
	const std::string longName(200, 'x');
	engine->SetInteractiveMusicState(e, longName.c_str());
	engine->SetInteractiveMusicState(e, nullptr);
	engine->Play(e, false, 0.0f);
	run(4, [](int) {});
	EXPECT_TRUE(engine->IsPlaying(e));

	TrackParams format = {1, 48000, 16, 4800};
	std::vector<int16_t> tone(4800, 1000);
	StreamMemoryBufferParams params = {tone.data(), int32_t(tone.size() * 2), true, false};
	DataHandle raw = engine->LoadDataSource(0, &params, 0, &format, 1);
	EmitterHandle plain = engine->CreateEmitter(raw, 0, nullptr);
	engine->SetInteractiveMusicState(plain, "battle");
	engine->Play(plain, false, 0.0f);
	// Four blocks use 960 of the tone's 4800 frames, so the emitter cannot have stopped merely by
	// running out.
	run(4, [](int) {});
	EXPECT_TRUE(engine->IsPlaying(plain)) << "a sound that is not interactive music ignores the request";
}

TEST_F(MusicEmitter, RequestsFromAnotherThreadMeetTheEmitterPassUnderItsMutex)
{
	DataHandle data = load();
	EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
	engine->Play(e, false, 0.0f);
	std::atomic<bool> done(false);
	// The thread flips the state as fast as it can while run() makes 80 emitter passes. It holds
	// references to this test's locals, so it has to be joined before they go.
	std::thread caller([&] {
		for (int i = 0; !done.load(); ++i)
			engine->SetInteractiveMusicState(e, i % 2 ? "battle" : "calm");
	});
	run(80, [](int) {});
	// The caller's loop has no other end, so the flag has to be set before the join.
	done = true;
	caller.join();
	EXPECT_TRUE(engine->IsPlaying(e));
}

} // namespace
