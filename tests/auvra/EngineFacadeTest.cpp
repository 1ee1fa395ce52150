// The engine facade: start-up and its type table, the update threads, suspending, debug
// counts, handles that outlive the engine and the answers without an engine.

#include <chrono>
#include <dirent.h>
#include <functional>
#include <thread>

#include "AuvraFixtures.h"
#include "TestDriver.h"
#include "WavFixtures.h"
#include "auvra/AuvraEngine.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DecoderRaw.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"
#include "tests/support/Patience.h"

using namespace auvra;

namespace
{

// Exercises the static engine interface with its real update threads, and with a test driver whose
// counters show when passes run. The fixture creates the engine and installs the driver,
// Initialize registers the types and starts the threads, and destruction clears the global
// pointers. Tests that depend on a thread wait for a condition, while tests that expect standstill
// sleep and compare counters. The last tests call the interface after the engine is gone or with
// its inner engine detached, where calls have to return fallbacks and leave outputs alone.
int threadCount()
{
	int count = 0;
	// If the directory cannot be opened the count stays 0.
	if (DIR* tasks = ::opendir("/proc/self/task"))
	{
		// The listing holds one entry per thread, plus the two dot entries that are skipped.
		while (const dirent* entry = ::readdir(tasks))
			if (entry->d_name[0] != '.')
				++count;
		::closedir(tasks);
	}
	return count;
}

// Gives the outcome back instead of asserting, so the caller chooses between EXPECT and ASSERT.
bool waitFor(const std::function<bool()>& condition) { return pelune::test::waitUntil(condition); }

void sleepMs(int milliseconds)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A joined thread can stay listed in /proc for a moment after pthread_join returns:
// the count is taken once it has held still for a few samples.
int settledThreadCount()
{
	int last = threadCount();
	// A changed count sets the run of equal samples back to 0, so five equal ones in a row are
	// needed. After 500 tries, about a second or more, the latest count is returned even if it
	// never settled.
	for (int same = 0, tries = 0; same < 5 && tries < 500; ++tries)
	{
		sleepMs(2);
		const int now = threadCount();
		same = now == last ? same + 1 : 0;
		last = now;
	}
	return last;
}

class AuvraFacade : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auvratest::ensureFixtures();
		// An empty path means the tone could not be made, which the assertions below turn into a
		// failed set-up.
		wavPath = auvratest::makeFixture("facade_tone.wav",
			"sox -V1 -n -r 22050 -c 1 -b 16 -e signed-integer -t wav @OUT@ synth 0.5 sine 880");
		oggPath = auvratest::makeFixture("facade_tone.ogg",
			"sox -V1 -n -r 22050 -c 1 -b 16 -e signed-integer -t wav - synth 0.5 sine 440 | oggenc -Q -o @OUT@ -");
		rawPath = auvratest::fixture("tone_m16_22050.raw");
		ASSERT_FALSE(wavPath.empty());
		ASSERT_FALSE(oggPath.empty());
		ASSERT_NE(nullptr, AuvraEngine::GetAuvraEngine());
		driver = AuvraNew<auvratest::TestDriver>();
		// Installed before a test calls Initialize, so the update threads work with this driver
		// from their first pass.
		AuvraEngine::m_internal->SetDriver(driver);
	}
	// Also runs after tests that destroyed the engine themselves, so destroying twice has to be
	// harmless.
	void TearDown() override { AuvraEngine::DestroyAuvraEngine(); }

	// Stream type 1 and decoder type 1 exist after Initialize has registered them. No format is
	// passed for a WAV, unlike for raw data.
	DataHandle loadWav() { return AuvraEngine::LoadDataSource(1, path(wavPath), 1, nullptr, 2); }
	DataHandle loadRawMemory()
	{
		bytes = auvratest::readFile(rawPath);
		// Raw bytes carry no header, so channels, rate, bits and the frame count are given here:
		// 11025 frames at 22050 Hz are half a second.
		TrackParams format = {1, 22050, 16, 11025};
		StreamMemoryBufferParams params = {bytes.data(), int32_t(bytes.size()), true, false};
		return AuvraEngine::LoadDataSource(0, &params, 0, &format, 3);
	}
	// The load call takes a non-const pointer. The result points into the string, which must live
	// through the call.
	static char* path(const std::string& p) { return const_cast<char*>(p.c_str()); }

	std::string wavPath;
	std::string oggPath;
	std::string rawPath;
	std::vector<unsigned char> bytes;
	//! Owned by the engine.
	auvratest::TestDriver* driver = nullptr;
};

TEST_F(AuvraFacade, InitializeNumbersTheStreamAndDecoderTypesInTheirFixedOrder)
{
	AuvraEngine::GetAuvraEngine()->Initialize();
	DataHandle wav = loadWav();
	EXPECT_TRUE(AuvraEngine::IsValid(wav)) << "stream 1 file, decoder 1 WAV";
	DataHandle ogg = AuvraEngine::LoadDataSource(1, path(oggPath), 2, nullptr, 2);
	EXPECT_TRUE(AuvraEngine::IsValid(ogg)) << "decoder 2 Ogg Vorbis";
	EXPECT_NEAR(0.5f, AuvraEngine::GetDuration(ogg), 0.01f);
	DataHandle raw = loadRawMemory();
	EXPECT_TRUE(AuvraEngine::IsValid(raw)) << "stream 0 memory, decoder 0 raw";

	EXPECT_EQ(-1, AuvraEngine::LoadDataSource(1, path(wavPath), 2, nullptr, 2).GetId()) << "a WAV is no Ogg";
	// 4 is an empty slot, 5 is not registered until further down, and -1 is out of range.
	for (int decoder : {3, 4, 5, -1})
	{
		DataHandle h = AuvraEngine::LoadDataSource(1, path(wavPath), decoder, nullptr, 2);
		EXPECT_EQ(-1, h.GetId()) << "decoder " << decoder;
	}
	EXPECT_EQ(-1, AuvraEngine::LoadDataSource(2, path(wavPath), 1, nullptr, 2).GetId()) << "no stream type 2";

	// The number refused as a stream type just above is the next free one, so the order of these
	// checks matters.
	EXPECT_EQ(2, AuvraEngine::RegisterStreamType(StreamCFileFactory));
	EXPECT_EQ(5, AuvraEngine::RegisterDecoderType(DecoderMSWavFactory)) << "after the empty slot 4";
	// A null factory is accepted and uses up a number, which fills the table for the check that
	// follows.
	for (int type = 6; type < AuvraEngineInternal::kMaxTypes; ++type)
		EXPECT_EQ(type, AuvraEngine::RegisterDecoderType(nullptr));
	EXPECT_EQ(-1, AuvraEngine::RegisterDecoderType(DecoderRawFactory)) << "31 is the most";
	EXPECT_EQ(1, AuvraEngine::GetOutputMode()) << "asked of the driver";
}

TEST_F(AuvraFacade, ASecondInitializeStartsNoSecondPairOfThreads)
{
	// A first thread of our own lets ThreadSanitizer start its helper thread beforehand.
	std::thread([] {}).join();
	// Taken before Initialize, as the baseline for the counts that follow.
	const int before = settledThreadCount();
	AuvraEngine* engine = AuvraEngine::GetAuvraEngine();
	engine->Initialize();
	// One thread updates the sources and one the emitters.
	EXPECT_EQ(before + 2, threadCount());
	engine->Initialize();
	// The settled count gives a wrongly started extra thread time to show up.
	EXPECT_EQ(before + 2, settledThreadCount());
	// One registration fills decoder slots 0 to 4. A second would put WAV, number 1, at 5 + 1 = 6,
	// and this load would then succeed.
	EXPECT_EQ(-1, AuvraEngine::LoadDataSource(1, path(wavPath), 6, nullptr, 2).GetId())
		<< "the types were not registered twice";

	DataHandle data = loadWav();
	EmitterHandle playing = AuvraEngine::CreateEmitter(data, 0, nullptr);
	// Looped, so that the half-second sound cannot end by itself while the test runs.
	AuvraEngine::Play(playing, true, 0.0f);
	EXPECT_TRUE(waitFor([&] { return AuvraEngine::GetStatus(playing) == 0x01; }))
		<< "the emitter thread carries it out";

	engine->Shutdown();
	// Shutdown has joined both threads, so the count falls back to the baseline.
	EXPECT_EQ(before, settledThreadCount());
	// Read after Shutdown, when no thread is left to raise it.
	const int passes = driver->updates.load();
	EmitterHandle late = AuvraEngine::CreateEmitter(data, 0, nullptr);
	AuvraEngine::Play(late, false, 0.0f);
	AuvraEngine::Stop(playing, 0.0f);
	sleepMs(60);
	EXPECT_EQ(passes, driver->updates.load()) << "no emitter pass after shut-down";
	EXPECT_TRUE(AuvraEngine::IsPlaying(late)) << "the request is kept";
	// Status follows what a pass has carried out, IsPlaying what was requested, so the two differ
	// here.
	EXPECT_EQ(0x04, AuvraEngine::GetStatus(late)) << "but never started";
	EXPECT_EQ(0x21, AuvraEngine::GetStatus(playing)) << "the stop is requested, never carried out";
}

TEST_F(AuvraFacade, SuspendedTwiceTheUpdatePassesStandStillUntilResumedTwice)
{
	AuvraEngine* engine = AuvraEngine::GetAuvraEngine();
	// If this unmatched resume were counted, the two suspends below would no longer balance two
	// resumes.
	engine->ResumeEngine();
	EXPECT_EQ(0, driver->resumes) << "a resume without a suspend does nothing";
	engine->Initialize();
	// Shows that passes really run, otherwise the standstill checked below would prove nothing.
	ASSERT_TRUE(waitFor([&] { return driver->updates.load() > 2; }));

	engine->SuspendEngine();
	engine->SuspendEngine();
	EXPECT_TRUE(engine->IsEngineSuspended());
	// Suspends nest in the engine, and the driver hears of the outermost one alone.
	EXPECT_EQ(1, driver->suspends);
	// A pass already past its suspend check may still finish; none starts after it.
	const int frozen = driver->updates.load();
	sleepMs(60);
	EXPECT_LE(driver->updates.load(), frozen + 1);

	engine->ResumeEngine();
	EXPECT_TRUE(engine->IsEngineSuspended());
	EXPECT_EQ(0, driver->resumes);
	sleepMs(60);
	EXPECT_LE(driver->updates.load(), frozen + 1) << "one resume is not enough";

	engine->ResumeEngine();
	EXPECT_FALSE(engine->IsEngineSuspended());
	EXPECT_EQ(1, driver->resumes);
	// Must pass frozen + 1, since one straggling pass was already allowed for.
	EXPECT_TRUE(waitFor([&] { return driver->updates.load() > frozen + 1; }));
}

TEST_F(AuvraFacade, OneCombinedUpdateMergesSourcesAndEmittersForTheDebugCounts)
{
	// No Initialize: types by hand, passes by hand.
	ASSERT_EQ(0, AuvraEngine::RegisterStreamType(StreamMemoryBufferFactory));
	// Memory stream 0 and raw decoder 0 are enough for loadRawMemory.
	ASSERT_EQ(0, AuvraEngine::RegisterDecoderType(DecoderRawFactory));
	DataHandle a = loadRawMemory();
	DataHandle b = loadRawMemory();
	EmitterHandle e1 = AuvraEngine::CreateEmitter(a, 0, nullptr);
	EmitterHandle e2 = AuvraEngine::CreateEmitter(a, 0, nullptr);
	EmitterHandle e3 = AuvraEngine::CreateEmitter(b, 0, nullptr);
	AuvraEngine::Play(e2, true, 0.0f);

	// Filled with 9 so that a field the call does not write would be noticed.
	DebugInfo info = {9, 9, 9, 9};
	AuvraEngine::GetDebugInfo(info);
	EXPECT_EQ(0, info.dataSourceCount) << "still pending";
	EXPECT_EQ(0, info.emitterCount);
	EXPECT_EQ(-1, info.reserved);

	// Called directly on the test's thread, it makes one pass and returns. That pass moves the
	// pending sources and emitters into the tables being counted.
	AuvraEngine::UpdateThreaded(AuvraEngine::GetAuvraEngine(), nullptr);
	AuvraEngine::GetDebugInfo(info);
	EXPECT_EQ(2, info.dataSourceCount);
	EXPECT_EQ(3, info.emitterCount);
	// Three emitters exist, but Play was called for e2 alone.
	EXPECT_EQ(1, info.playingEmitterCount);
	EXPECT_EQ(-1, info.reserved);
	AuvraEngine::PrintDebug();
}

TEST_F(AuvraFacade, GainsAndGroupsReachTheEngine)
{
	// The setter takes a bit mask, here 8 for group 3, while the getter takes the group number.
	// With a fade of 0 the gain is readable without a pass.
	AuvraEngine::SetGroupGain(1u << 3, 0.25f, 0.0f);
	AuvraEngine::SetMasterGain(0.5f, 0.0f);
	EXPECT_FLOAT_EQ(0.25f, AuvraEngine::GetGroupGain(3));
	EXPECT_FLOAT_EQ(1.0f, AuvraEngine::GetGroupGain(31));
	EXPECT_FLOAT_EQ(0.5f, AuvraEngine::GetMasterGain());
	// A group number outside 0 to 31 gives 0, not the default gain of 1.
	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetGroupGain(32));
	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetGroupGain(-1));
}

TEST_F(AuvraFacade, HandlesThatOutliveTheEngineTouchNothing)
{
	AuvraEngine::GetAuvraEngine()->Initialize();
	DataHandle data = loadWav();
	EmitterHandle emitter = AuvraEngine::CreateEmitter(data, 0, nullptr);
	AuvraEngine::Play(emitter, true, 0.0f);
	// Waits until the emitter is really playing, so the engine is destroyed with a sound in
	// progress.
	ASSERT_TRUE(waitFor([&] { return AuvraEngine::GetStatus(emitter) == 0x01; }));
	DataHandle copy = data;
	EmitterHandle emitterCopy(emitter);

	AuvraEngine::DestroyAuvraEngine();
	EXPECT_EQ(nullptr, AuvraEngine::s_auvraEngine);
	EXPECT_EQ(nullptr, AuvraEngine::m_internal);
	EXPECT_EQ(nullptr, AuvraEngineInternal::s_auvraEngineInternal);
	// Handles held by the caller lose their engine pointer too, which is how later calls know not
	// to follow it.
	EXPECT_EQ(nullptr, data.GetEngine());
	EXPECT_EQ(nullptr, emitter.GetEngine());
	EXPECT_FALSE(AuvraEngine::IsValid(copy));
	EXPECT_TRUE(AuvraEngine::IsDone(emitterCopy));
	// Copying, assigning and destroying the handles must stay inside them (ASan watches).
	copy = DataHandle();
	{
		EmitterHandle another = emitterCopy;
		emitterCopy = another;
	}
}

TEST_F(AuvraFacade, WithoutAnEngineEveryOperationGivesItsFallback)
{
	// Uses a real engine first, so the calls below get handles that once were valid rather than
	// empty ones.
	AuvraEngine::GetAuvraEngine()->Initialize();
	DataHandle data = loadWav();
	EmitterHandle emitter = AuvraEngine::CreateEmitter(data, 0, nullptr);
	AuvraEngine::DestroyAuvraEngine();

	AuvraEngine::Play(emitter, false, 0.0f);
	AuvraEngine::Stop(emitter, 0.0f);
	AuvraEngine::SetGain(emitter, 0.5f, 0.0f);
	// The mask with all bits set addresses every group.
	AuvraEngine::SetGroupGain(~0u, 0.5f, 0.0f);
	AuvraEngine::ReleaseDatasource(~0u);
	AuvraEngine::ReleaseDatasource(data);
	AuvraEngine::SetPriorityBank(0, 0, 4, PRIORITY_BANK_STOP_OLDEST);
	AuvraEngine::SetOutputMode(2);

	TrackParams format = {1, 22050, 16, 100};
	EXPECT_EQ(-1, AuvraEngine::LoadDataSource(1, path(wavPath), 1, nullptr, 2).GetId());
	EXPECT_EQ(-1, AuvraEngine::LoadDataSourceAsync(0, nullptr, 0, &format, 2, 0).GetId());
	EXPECT_EQ(-1, AuvraEngine::ConvertToRawSource(data).GetId());
	EXPECT_EQ(-1, AuvraEngine::ConvertToRamBufferSource(data).GetId());
	EXPECT_EQ(-1, AuvraEngine::CreateEmitter(data, 0, nullptr).GetId());
	EXPECT_EQ(nullptr, AuvraEngine::CreateEmitterAsync(data, 0, nullptr).GetEngine());
	EXPECT_EQ(-1, AuvraEngine::GetData(emitter).GetId());
	EXPECT_EQ(-1, AuvraEngine::RegisterStreamType(StreamCFileFactory));
	EXPECT_EQ(-1, AuvraEngine::RegisterDecoderType(DecoderRawFactory));

	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetDuration(data));
	EXPECT_FALSE(AuvraEngine::IsValid(data));
	EXPECT_FALSE(AuvraEngine::IsReady(data));
	DataHandle sources[4];
	EmitterHandle emitters[4];
	EXPECT_EQ(0, AuvraEngine::GetAllDataSources(sources, 4));
	EXPECT_EQ(0, AuvraEngine::GetEmitterHandles(data, emitters, 4));
	EXPECT_EQ(0, AuvraEngine::GetAllEmitters(emitters, 4));
	EXPECT_EQ(-1, AuvraEngine::GetUid(data));
	EXPECT_EQ(-1, AuvraEngine::GetUserData(data));
	EXPECT_EQ(-1, AuvraEngine::GetUserData(emitter));

	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetGain(emitter));
	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetPitch(emitter));
	EXPECT_EQ(-1073741824, AuvraEngine::GetPriority(emitter));
	EXPECT_EQ(0, AuvraEngine::GetGroup(emitter));
	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetPlayCursor(emitter));
	EXPECT_EQ(0, AuvraEngine::GetStatus(emitter));
	// Done is the one state query here that answers true, so code waiting for a sound to finish
	// does not hang.
	EXPECT_TRUE(AuvraEngine::IsDone(emitter));
	EXPECT_FALSE(AuvraEngine::IsPlaying(emitter));
	EXPECT_FALSE(AuvraEngine::IsAlive(emitter));
	EXPECT_FALSE(AuvraEngine::IsValid(emitter));
	EXPECT_FALSE(AuvraEngine::IsReady(emitter));

	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetMasterGain());
	EXPECT_FLOAT_EQ(0.0f, AuvraEngine::GetGroupGain(2));
	EXPECT_EQ(-1, AuvraEngine::GetOutputMode());

	// Distinct values, so that an output overwritten by either getter would show.
	float x = 7.0f, y = 8.0f, z = 9.0f;
	AuvraEngine::Get3DListenerPosition(x, y, z);
	AuvraEngine::Get3DEmitterVelocity(emitter, x, y, z);
	EXPECT_EQ(7.0f, x) << "outputs stay untouched";
	EXPECT_EQ(9.0f, z);
	int model = 5;
	AuvraEngine::Get3DGeneralParameteri(2, model);
	EXPECT_EQ(5, model);

	DebugInfo info = {1, 2, 3, 4};
	AuvraEngine::GetDebugInfo(info);
	// With an engine the counts are overwritten; without one the struct is not written at all.
	EXPECT_EQ(1, info.dataSourceCount) << "left as it was";
	AuvraEngine::PrintDebug();
}

TEST(AuvraFacadeAlone, TheFacadeWithoutItsEngineIsSuspendedAndDoesNothing)
{
	AuvraEngine* engine = AuvraEngine::GetAuvraEngine();
	// Kept so that the inner engine can be put back and destroyed at the end.
	AuvraEngineInternal* internal = AuvraEngine::m_internal;
	AuvraEngine::m_internal = nullptr;
	engine->Initialize();
	engine->SuspendEngine();
	EXPECT_TRUE(engine->IsEngineSuspended());
	// Called directly on this thread, so both update functions have to return at once when there
	// is nothing to update.
	AuvraEngine::UpdateEmittersThreaded(engine, nullptr);
	AuvraEngine::UpdateSourcesThreaded(nullptr, nullptr);
	// Put back before the destroy, which needs it to free the inner engine.
	AuvraEngine::m_internal = internal;
	EXPECT_FALSE(engine->IsEngineSuspended()) << "the suspend reached nothing";
	AuvraEngine::DestroyAuvraEngine();
	EXPECT_EQ(nullptr, AuvraEngineInternal::s_auvraEngineInternal);
}

} // namespace
