// The PCM sinks of the tablet stand-in: SDL's device (the dummy driver here) and the
// recording sink.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RecordingPcmSink.h"
#include "platform/SdlPcmSink.h"
#include "tests/support/Requirement.h"

using namespace pelune;

namespace
{

TEST(PcmSinks, TheSdlSinkFallsBackToTheDummyDriverAndPacesItsWriter)
{
	::unsetenv("SDL_AUDIODRIVER");
	SdlPcmSink sink;
	const int block = sink.Open(48000, 2);
	KV_REQUIRE(block >= 0) << "SDL audio did not start: " << sink.LastError();
	EXPECT_EQ(4096, block);
	EXPECT_STRNE("", sink.DriverName());
	std::vector<short> silence(std::size_t(block) / 2, 0);
	const auto t0 = std::chrono::steady_clock::now();
	for (int i = 0; i < 20; ++i)
		ASSERT_EQ(block, sink.Write(silence.data(), block));
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
	// Twenty blocks of 1024 frames are 0.43 s of sound, and the dummy device pulls one every
	// 21 ms; two of them may wait in the queue, one in the device. A loaded machine only
	// makes the writer wait longer.
	EXPECT_GT(seconds, 0.25);
	EXPECT_NE(-1, sink.Status());
	EXPECT_EQ(0, sink.Prepare());
	sink.Pause();
	// A sink that held its writer while paused would wait its stuck limit (1 s) in each
	// write: five of them would take five seconds.
	const auto paused = std::chrono::steady_clock::now();
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(0, sink.Write(silence.data(), block)) << "nothing is queued while paused";
	EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - paused).count(), 2.5)
		<< "a paused sink never holds the writer";
	sink.Resume();
	sink.Drain();
	sink.Close();
	EXPECT_EQ(-1, sink.Write(silence.data(), block)) << "closed";
	EXPECT_EQ(block, sink.Open(48000, 2)) << "opens again";
}

TEST(PcmSinks, TheSdlSinkRefusesFormatsItCannotServe)
{
	SdlPcmSink sink;
	EXPECT_EQ(-1, sink.Open(0, 2));
	EXPECT_EQ(-1, sink.Open(48000, 0));
	EXPECT_STRNE("", sink.LastError());
}

TEST(PcmSinks, TheRecordingSinkKeepsEveryByteAndScriptsFailures)
{
	RecordingPcmSink sink(960);
	sink.FailNextOpen();
	EXPECT_EQ(-1, sink.Open(48000, 2));
	EXPECT_STRNE("", sink.LastError());
	EXPECT_EQ(960, sink.Open(48000, 2));
	const short block[4] = {1, -2, 3, -4};
	EXPECT_EQ(8, sink.Write(block, 8));
	sink.ShortNextWrite(3);
	EXPECT_EQ(3, sink.Write(block, 8));
	EXPECT_EQ(4, sink.Write(block, 4));
	EXPECT_EQ((std::vector<int16_t>{1, -2, 3, -4, 1, -2}), sink.Samples());
	EXPECT_EQ((std::vector<int>{8, 3, 4}), sink.WriteSizes());
	sink.SetStatus(PcmSink::STATE_UNDERRUN);
	EXPECT_EQ(PcmSink::STATE_UNDERRUN, sink.Status());
}

TEST(PcmSinks, HeldWritesWaitForOneStepEach)
{
	RecordingPcmSink sink;
	sink.HoldWrites(true);
	const short block[2] = {5, 6};
	std::thread writer([&] {
		for (int i = 0; i < 3; ++i)
			sink.Write(block, 4);
	});
	for (std::size_t n = 1; n <= 3; ++n)
	{
		ASSERT_TRUE(sink.WaitForWrites(n));
		EXPECT_EQ(n, sink.Writes()) << "the writer waits in write " << n;
		sink.Step();
	}
	writer.join();
}

// A writer that never pauses: by the time the test looks, it may already wait in the first
// held write. The count the hold returns names that write; a count read afterwards would be
// one past it and wait for a write that never comes.
TEST(PcmSinks, TheHoldNamesTheFirstHeldWriteOfABusyWriter)
{
	RecordingPcmSink sink;
	const short block[2] = {5, 6};
	std::atomic<bool> stop{false};
	std::thread writer([&] {
		while (!stop)
			sink.Write(block, 4);
	});
	while (sink.Writes() < 100)
		std::this_thread::yield();
	const std::size_t held = sink.HoldWrites(true);
	ASSERT_TRUE(sink.WaitForWrites(held + 1, 5000));
	EXPECT_EQ(held + 1, sink.Writes()) << "the writer waits in the first held write";
	sink.Step();
	ASSERT_TRUE(sink.WaitForWrites(held + 2, 5000));
	EXPECT_EQ(held + 2, sink.Writes());
	stop = true;
	sink.HoldWrites(false);
	writer.join();
}

} // namespace
