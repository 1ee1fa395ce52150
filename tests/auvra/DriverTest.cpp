// The platform output driver over a recording sink: blocks and their period, a channel that
// does not open, underrun recovery, suspending, sources, and writes outside the driver mutex;
// and over SDL's dummy device, a pace no faster than the real rate.

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "auvra/AuvraTrace.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraMemory.h"
#include "auvra/DriverCallbackSourceInterface.h"
#include "auvra/DriverQSA.h"
#include "auvra/FileSystemInterface.h"
#include "platform/RecordingPcmSink.h"
#include "tests/support/Patience.h"
#include "tests/support/Requirement.h"

using namespace auvra;
using pelune::RecordingPcmSink;

namespace
{

TEST(AuvraDriver, AGrantedBlockOf4096BytesMixes1024FramesAPassWhoseRealDurationTheSourcesSee)
{
	RecordingPcmSink sink(4096);
	{
		DriverQSA driver(&sink);
		EXPECT_TRUE(driver.IsActive());
		EXPECT_EQ(4096, driver.GetBufferSize());
		EXPECT_EQ(48000, sink.Rate());
		EXPECT_EQ(2, sink.Channels()) << "the two voices the mixer writes";
		ASSERT_TRUE(sink.WaitForWrites(4, pelune::test::PatienceMilliseconds));
		for (int size : sink.WriteSizes())
			EXPECT_EQ(4096, size);
		// 1024 / 48000 s in Q14, not the byte count over the rate (1398).
		EXPECT_EQ(349, DriverCallbackSourceInterface::GetDriverCallbackPeriod());
		EXPECT_EQ(48000, DriverCallbackSourceInterface::s_driverSampleRate.load());
	}
	EXPECT_EQ(1, sink.Drains());
	EXPECT_EQ(1, sink.Closes());
}

TEST(AuvraDriver, AChannelThatDoesNotOpenLeavesTheDriverInactiveWithALogLine)
{
	RecordingPcmSink sink;
	sink.FailNextOpen();
	testing::internal::CaptureStderr();
	DriverQSA driver(&sink);
	const std::string log = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, log.find("[auvra] output: the PCM channel did not open (refused by the test)"));
	EXPECT_FALSE(driver.IsActive());
	TrackParams format = {1, 48000, 16, 100};
	EXPECT_EQ(nullptr, driver.CreateDriverSource(&format, nullptr, 0));
	driver.Suspend();
	driver.Resume();
	EXPECT_EQ(0, sink.Pauses());
	EXPECT_EQ(0u, sink.Writes());
}

TEST(AuvraDriver, AShortWritePreparesAReadyChannelAndSendsTheWholeBlockAgain)
{
	struct Case
	{
		int status;
		int prepares;
	};
	for (const Case& c : {Case{RecordingPcmSink::STATE_READY, 1}, Case{RecordingPcmSink::STATE_UNDERRUN, 1},
			 Case{RecordingPcmSink::STATE_RUNNING, 0}})
	{
		SCOPED_TRACE(c.status);
		RecordingPcmSink sink(4096);
		DriverQSA driver(&sink);
		sink.SetStatus(c.status);
		ASSERT_TRUE(sink.WaitForWrites(2, pelune::test::PatienceMilliseconds));
		// The recovery's trace line shows only with the trace switch on.
		auvra::SetTraceEnabled(true);
		testing::internal::CaptureStdout();
		sink.ShortNextWrite(-1);
		const std::size_t before = sink.Writes();
		ASSERT_TRUE(sink.WaitForWrites(before + 3, pelune::test::PatienceMilliseconds));
		driver.Shutdown();
		const std::string printed = testing::internal::GetCapturedStdout();
		auvra::SetTraceEnabled(false);
		EXPECT_NE(std::string::npos, printed.find("entering DriverQSA Recover\n"));
		const std::vector<int> sizes = sink.WriteSizes();
		std::size_t shortAt = before;
		while (shortAt < sizes.size() && sizes[shortAt] != -1)
			++shortAt;
		ASSERT_LT(shortAt + 1, sizes.size());
		EXPECT_EQ(4096, sizes[shortAt + 1]) << "the whole block again";
		EXPECT_EQ(c.prepares, sink.Prepares());
	}
}

TEST(AuvraDriver, WhileSuspendedNoBlockIsMixedOrWritten)
{
	RecordingPcmSink sink(4096);
	DriverQSA driver(&sink);
	ASSERT_TRUE(sink.WaitForWrites(2, pelune::test::PatienceMilliseconds));
	driver.Suspend();
	driver.Suspend();
	EXPECT_EQ(2, sink.Pauses());
	// A block mixed before the suspension may still be on its way to the sink, however
	// long the machine takes to get it there; no other follows.
	const std::size_t suspended = sink.Writes();
	std::this_thread::sleep_for(std::chrono::milliseconds(80));
	const std::size_t paused = sink.Writes();
	EXPECT_LE(paused, suspended + 1);
	driver.Resume();
	EXPECT_EQ(1, sink.Resumes());
	EXPECT_TRUE(sink.WaitForWrites(paused + 2, pelune::test::PatienceMilliseconds));
}

TEST(AuvraDriver, SourcesAreListedUntilDestroyedAndNullIsIgnored)
{
	RecordingPcmSink sink(4096);
	DriverQSA driver(&sink);
	TrackParams format = {1, 48000, 16, 100};
	DriverSourceInterface* a = driver.CreateDriverSource(&format, nullptr, 0);
	DriverSourceInterface* b = driver.CreateDriverSource(&format, nullptr, 0);
	ASSERT_NE(nullptr, a);
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(3, a->GetBufferCount());
	int32_t records = 5;
	DriverSourceInterface* c = driver.CreateDriverSource(&format, &records, 0);
	EXPECT_EQ(5, c->GetBufferCount());
	driver.DestroyDriverSource(nullptr);
	driver.DestroyDriverSource(a);
	driver.DestroyDriverSource(c);
	std::vector<int16_t> dc(2048, 10000);
	b->UploadData(dc.data(), 4096);
	b->Play();
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (b->GetState() == 1 && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	EXPECT_EQ(3, b->GetState()) << "the remaining source was mixed";
	driver.DestroyDriverSource(b);
}

// The driver thread waits in a write of the sink; the engine's threads must still get the
// driver mutex meanwhile.
TEST(AuvraDriver, AWriteThatWaitsForTheDeviceHoldsNoLock)
{
	RecordingPcmSink sink(4096);
	DriverQSA driver(&sink);
	const std::size_t held = sink.HoldWrites(true);
	ASSERT_TRUE(sink.WaitForWrites(held + 1, pelune::test::PatienceMilliseconds));
	TrackParams format = {1, 48000, 16, 100};
	std::future<DriverSourceInterface*> made =
		std::async(std::launch::async, [&] { return driver.CreateDriverSource(&format, nullptr, 0); });
	// A driver that kept its mutex through the write would hold the source back for good.
	const bool done = made.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
	sink.HoldWrites(false);
	ASSERT_TRUE(done);
	driver.DestroyDriverSource(made.get());
}

// The dummy device pulls one block of 1024 frames every 21 ms: a driver that wrote without
// waiting for the device would run through seconds of sound at once. A loaded machine only
// slows the device down, so the check is the side that load cannot break: a second of sound
// takes no less than about a second to play, beyond the few blocks mixed ahead of the device
// (two queued, one in the device, one in the writer's hands), and it does get played.
TEST(AuvraSdlOutput, TheDummyDeviceConsumesSamplesNoFasterThanTheRealRate)
{
	::setenv("SDL_AUDIODRIVER", "dummy", 1);
	DriverQSA driver;
	KV_REQUIRE(driver.IsActive()) << "SDL's audio could not start even with the dummy driver";
	TrackParams format = {1, 48000, 16, 48000 * 6};
	std::vector<int16_t> silence(48000 * 2, 0);
	DriverSourceInterface* source = driver.CreateDriverSource(&format, nullptr, 0);
	for (int i = 0; i < 3; ++i)
		source->UploadData(silence.data(), int(silence.size() * 2));
	const auto t0 = std::chrono::steady_clock::now();
	source->Play();
	const int second = 48000 * 2;
	const auto deadline = t0 + std::chrono::seconds(30);
	int played = 0;
	while ((played = source->GetByteOffset()) < second && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
	ASSERT_GE(played, second) << "the device stopped pulling";
	const double aheadFrames = 6 * 1024.0;
	const double fastestRate = 1024 / 0.021;
	EXPECT_GT(seconds, (played / 2 - aheadFrames) / fastestRate)
		<< played / 2 << " frames in " << seconds << " s";
	driver.DestroyDriverSource(source);
}

TEST(AuvraSdlOutput, TheEngineStartsItsDriverOnThePlatformsDevice)
{
	::setenv("SDL_AUDIODRIVER", "dummy", 1);
	AuvraEngineInternal* engine = GetAuvraEngineInternal();
	engine->Initialize();
	DriverQSA* driver = dynamic_cast<DriverQSA*>(engine->GetDriver());
	ASSERT_NE(nullptr, driver);
	EXPECT_TRUE(driver->IsActive());
	engine->Initialize();
	EXPECT_EQ(driver, engine->GetDriver()) << "one driver";
	AuvraDelete(engine);
	FileSystemInterface::DestroyInstance();
}

} // namespace
