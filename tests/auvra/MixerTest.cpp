// The software mixer: clamping, gain ramps, the fade at the end of the data, pitch limits,
// formats it does not mix, pause and resume, and dropping queued data.

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "TestDriver.h"

using namespace auvra;
using auvratest::TestDriver;

namespace
{

// Tests obtain sources from one driver and pull the mix out of it block by block. TearDown runs
// before the members are destroyed, so sources go back to a driver that still exists. A test that
// creates a source without playing() has to add it to the list itself.
class AuvraMixer : public ::testing::Test
{
protected:
	// Each pointer still in the list is destroyed once; a test that destroys a source early must
	// also take it out of the list.
	void TearDown() override
	{
		for (DriverSourceInterface* source : sources)
			driver.DestroyDriverSource(source);
	}

	//! A playing source holding the samples (kept alive by the test).
	DriverCallbackSourceInterface* playing(const TrackParams& format, const std::vector<int16_t>& samples)
	{
		// CreateDriverSource takes a pointer to non-const parameters, so it gets a local copy.
		TrackParams f = format;
		auto* source = static_cast<DriverCallbackSourceInterface*>(driver.CreateDriverSource(&f, nullptr, 0));
		sources.push_back(source);
		// The length is in bytes: 200 samples of 16 bits are uploaded as 400.
		source->UploadData(const_cast<int16_t*>(samples.data()), int(samples.size() * 2));
		source->Play();
		return source;
	}

	//! The first frame from which the left channel no longer changes within the block.
	static int steadyFrom(const std::vector<short>& block)
	{
		// The block is interleaved stereo, so frame k has its left sample at 2 * k. It must hold
		// at least one frame, since frames - 1 would wrap for an empty one.
		const std::size_t frames = block.size() / 2;
		std::size_t k = frames - 1;
		// Walking back from the end gives 0 for a constant block and n - 1 for a ramp of n frames,
		// because the last ramp frame already has the settled value.
		while (k > 0 && block[2 * (k - 1)] == block[2 * (frames - 1)])
			--k;
		return int(k);
	}

	TestDriver driver;
	std::vector<DriverSourceInterface*> sources;
};

TEST_F(AuvraMixer, TwoSourcesInPhaseClampAtTheEdgesOfTheRange)
{
	std::vector<int16_t> frames;
	for (int i = 0; i < 256; ++i)
		frames.insert(frames.end(), {30000, -30000});
	// Each channel sums to 60000 or -60000, well outside 16 bits; a sum that wrapped would come
	// out as neither limit. With 256 frames queued and 128 mixed, the data does not end inside the
	// block.
	playing({2, 48000, 16, 256}, frames);
	playing({2, 48000, 16, 256}, frames);
	const std::vector<short> out = driver.Mix(128);
	EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](short v) { return v == 32767 || v == -32768; }));
	EXPECT_EQ(32767, out[0]);
	EXPECT_EQ(-32768, out[1]);
}

// A later gain change ramps over the first frames of the next block, 3 ms of the source.
TEST_F(AuvraMixer, AGainChangeRampsOverThreeMillisecondsOfTheSource)
{
	struct Case
	{
		int rate;
		int rampFrames;
	};
	// Three milliseconds are 66.15 frames at 22050 Hz, cut to 66, and 144 at 48000 Hz.
	for (const Case& c : {Case{22050, 66}, Case{48000, 144}})
	{
		SCOPED_TRACE(c.rate);
		// One second of data outlasts the three blocks of 1024 frames, so no fade at the end mixes
		// with the gain ramp.
		std::vector<int16_t> dc(std::size_t(c.rate), 16000);
		DriverCallbackSourceInterface* source = playing({1, c.rate, 16, c.rate}, dc);
		const std::vector<short> first = driver.Mix(1024);
		EXPECT_EQ(0, steadyFrom(first)) << "the first block plays at the target at once";
		// 11585 / 16384 is about 0.7071, the square root of one half, so 16000 becomes 11313 on
		// each side.
		EXPECT_EQ((16000 * 11585) >> 14, first[0]) << "centred: equal power on both sides";
		source->SetGain(0.5f);
		const std::vector<short> second = driver.Mix(1024);
		EXPECT_EQ(c.rampFrames - 1, steadyFrom(second));
		EXPECT_LT(second[0], first[0]);
		// Whole steps stop short of the target by the truncation; the next block is there.
		EXPECT_NEAR(first[0] / 2, second[2 * 1023], c.rampFrames);
		const std::vector<short> third = driver.Mix(1024);
		EXPECT_EQ(0, steadyFrom(third));
		EXPECT_NEAR(first[0] / 2, third[0], 1);
		// The source goes before the next rate is tried, so that each case is mixed alone;
		// clearing the list keeps TearDown from destroying it a second time.
		driver.DestroyDriverSource(source);
		sources.clear();
	}
}

TEST_F(AuvraMixer, DataEndingInsideTheBlockFadesOutOverItsLastRampLength)
{
	std::vector<int16_t> dc(200, 16000);
	DriverCallbackSourceInterface* source = playing({1, 48000, 16, 200}, dc);
	const std::vector<short> out = driver.Mix(1024);
	const short full = short((16000 * 11585) >> 14);
	// The ramp at 48000 Hz is 144 frames long, so the fade begins at 200 - 144 = 56 and the frames
	// before it keep the full 11313.
	for (int k = 0; k < 56; ++k)
		ASSERT_EQ(full, out[2 * k]) << k;
	// Falling from 11313 over 144 frames takes about 79 a frame, enough for each sample to be
	// strictly below the one before.
	for (int k = 56; k < 200; ++k)
		ASSERT_LT(out[2 * k], out[2 * (k - 1)]) << k;
	EXPECT_LT(out[2 * 199], full / 100);
	for (int k = 200; k < 1024; ++k)
		ASSERT_EQ(0, out[2 * k]) << k;
	EXPECT_EQ(3, source->GetState()) << "played out: a playing source reports stopped";
	// All 200 samples of two bytes count as consumed.
	EXPECT_EQ(400, source->GetByteOffset());
}

TEST_F(AuvraMixer, PitchIsHeldBetweenOneStepAndTwo)
{
	std::vector<int16_t> dc(100, 0);
	DriverCallbackSourceInterface* source = playing({1, 48000, 16, 100}, dc);
	struct Case
	{
		float asked;
		float stored;
	};
	// The lower limit is one Q14 step, 1 / 16384. Zero is raised to it just like a negative pitch,
	// while 0.5 lies inside the range and is stored as given.
	for (const Case& c : {Case{3.0f, 2.0f}, Case{-1.0f, 1.0f / 16384}, Case{0.0f, 1.0f / 16384}, Case{0.5f, 0.5f}})
	{
		source->SetPitch(c.asked);
		EXPECT_FLOAT_EQ(c.stored, source->GetPitch()) << c.asked;
	}
	// Gain is held between 0 and 1 in the same way, and the getter returns the held value.
	source->SetGain(7.0f);
	EXPECT_FLOAT_EQ(1.0f, source->GetGain());
	source->SetGain(-2.0f);
	EXPECT_FLOAT_EQ(0.0f, source->GetGain());
}

// At the highest rate played and twice the pitch a source steps 16 frames a frame: a block
// of 16384 frames moves it 2^32 Q14 steps, which positions must hold without wrapping.
TEST_F(AuvraMixer, TheFastestSourceMixesALongBlockWithoutItsPositionWrapping)
{
	TrackParams format = {1, TrackParams::kHighestRate, 16, 270000};
	// The first block uses 16384 * 16 = 262144 frames, which leaves 7856 for the second, enough
	// for about 491 output frames.
	std::vector<int16_t> dc(270000, 16000);
	auto* source = static_cast<DriverCallbackSourceInterface*>(driver.CreateDriverSource(&format, nullptr, 0));
	sources.push_back(source);
	source->SetPitch(2.0f);
	source->UploadData(dc.data(), int(dc.size() * 2));
	source->Play();
	const std::vector<short> out = driver.Mix(16384);
	const short full = short((16000 * 11585) >> 14);
	for (int k = 0; k < 16384; ++k)
		ASSERT_EQ(full, out[2 * k]) << k;
	const std::vector<short> rest = driver.Mix(16384);
	// The fade may already have begun at this frame, so the test asks for more than half of 11313
	// rather than the full value.
	EXPECT_GT(rest[0], full / 2) << "the second block goes on with the data left, fading out";
	EXPECT_EQ(0, rest[2 * 16383]) << "and ends with it";
}

TEST_F(AuvraMixer, EightBitSourcesStaySilentButKeepTheirQueue)
{
	// 512 words of two equal bytes make 1024 loud 8-bit samples, so silence in the output cannot
	// come from silent data.
	std::vector<int16_t> bytes(512, 0x7F7F);
	DriverCallbackSourceInterface* source = playing({1, 48000, 8, 1024}, bytes);
	EXPECT_EQ(1, source->GetState());
	const std::vector<short> out = driver.Mix(256);
	EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](short v) { return v == 0; }));
	EXPECT_EQ(1, source->GetState()) << "nothing was consumed";
	EXPECT_TRUE(source->NeedData()) << "two more of the three slots are free";
}

TEST_F(AuvraMixer, StereoSourcesIgnorePositionAndMixEachChannelAtTheirGain)
{
	std::vector<int16_t> frames;
	for (int i = 0; i < 512; ++i)
		frames.insert(frames.end(), {20000, -10000});
	DriverCallbackSourceInterface* source = playing({2, 48000, 16, 512}, frames);
	float right[3] = {100.0f, 0.0f, 0.0f};
	source->Set3DParameter(AUVRA_3D_POSITION, right);
	source->SetGain(0.5f);
	const std::vector<short> out = driver.Mix(256);
	// The last frame is read because it lies beyond any 144-frame ramp. Half of 20000 and of
	// -10000 comes out without the 0.7071 that a centred mono source gets.
	EXPECT_EQ(10000, out[2 * 255]);
	EXPECT_EQ(-5000, out[2 * 255 + 1]);
}

TEST_F(AuvraMixer, PauseThenPlayFadesBackInWithoutLosingQueuedData)
{
	std::vector<int16_t> dc(4800, 16000);
	DriverCallbackSourceInterface* source = playing({1, 48000, 16, 4800}, dc);
	driver.Mix(256);
	source->Pause();
	EXPECT_EQ(2, source->GetState());
	const std::vector<short> paused = driver.Mix(256);
	EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](short v) { return v == 0; }));
	// The 512 bytes are the 256 frames of the first block; the paused block added nothing.
	EXPECT_EQ(512, source->GetByteOffset());
	source->Play();
	const std::vector<short> resumed = driver.Mix(256);
	// The first step of a 144-frame ramp to 11313 is about 79, so a value under 200 shows that the
	// gain restarted from zero.
	EXPECT_LT(resumed[0], 200) << "from silence";
	EXPECT_EQ(143, steadyFrom(resumed));
	EXPECT_EQ(1024, source->GetByteOffset()) << "it goes on where it stopped";
}

TEST_F(AuvraMixer, AResamplingSourceConsumesItsRateRatioAndReachesTheEnd)
{
	std::vector<int16_t> ramp(2205);
	for (std::size_t i = 0; i < ramp.size(); ++i)
		ramp[i] = int16_t(i * 10);
	DriverCallbackSourceInterface* source = playing({1, 22050, 16, 2205}, ramp);
	// The expected value is 470 * 10 * 11585 / 16384 = 3323. One source frame changes the output
	// by about 7, so the tolerance of 30 allows some four frames of difference.
	const std::vector<short> out = driver.Mix(1024);
	// 1024 output frames at 22050/48000 take about 470 source frames; the value follows the
	// source's ramp through the interpolation.
	EXPECT_NEAR(470 * 10 * 11585 / 16384, out[2 * 1023], 30);
	// 2205 source frames last 4800 output frames, so the fifth block reaches the end. The bound of
	// eight makes a source that never stops fail the test instead of hanging it.
	for (int i = 0; i < 8 && source->GetState() == 1; ++i)
		driver.Mix(1024);
	EXPECT_EQ(3, source->GetState());
}

TEST_F(AuvraMixer, DroppingQueuedDataKeepsTheSafetyMarginAndFreesTheNewestFirst)
{
	std::vector<int16_t> dc(2400, 1000);
	TrackParams f = {1, 48000, 16, 7200};
	auto* source = static_cast<DriverCallbackSourceInterface*>(driver.CreateDriverSource(&f, nullptr, 0));
	sources.push_back(source);
	// Three uploads of 2400 frames fill the three slots with 14400 bytes.
	for (int i = 0; i < 3; ++i)
		source->UploadData(dc.data(), 4800);
	source->Play();
	// Starting from -1 shows that the call writes both results even when it frees nothing.
	int buffers = -1;
	int bytes = -1;
	source->FreeDisposableData(0, buffers, bytes);
	EXPECT_EQ(0, buffers);
	EXPECT_EQ(0, bytes);
	// One slot holds 4800 bytes, so 6000 freed bytes mean the newest slot whole and 1200 more from
	// another, which stays in the queue and is not counted as a freed buffer.
	source->FreeDisposableData(6000, buffers, bytes);
	EXPECT_EQ(1, buffers);
	EXPECT_EQ(6000, bytes);
	EXPECT_TRUE(source->NeedData()) << "the newest slot is free again";
}

} // namespace
