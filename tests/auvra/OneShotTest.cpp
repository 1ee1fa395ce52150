// Sounds played once from their files, as the game plays its button sounds: how often the
// file opens, and that finished, released sounds leave nothing behind in the engine.

#include <atomic>
#include <cstdio>

#include "AuvraFixtures.h"
#include "TestDriver.h"
#include "WavFixtures.h"
#include "auvra/AuvraEngine.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraUtils.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamMemoryBuffer.h"

using namespace auvra;

namespace
{

std::atomic<int> g_opens(0);
std::atomic<int> g_closes(0);
// The functions that were installed before the counting ones replaced them; countedOpen and
// countedClose forward to these.
AuvraIOFunctions g_stdio;

// A failed open is not counted, since no close will follow it and the two counts could then never
// match.
void* countedOpen(const char* path, AuvraFileAccessMode mode)
{
	void* file = g_stdio.open(path, mode);
	if (file)
		++g_opens;
	return file;
}

int countedClose(void* file)
{
	++g_closes;
	return g_stdio.close(file);
}

// One played sound. The test holds both handles, and giving up the emitter handle is what lets a
// later pass reclaim a finished emitter.
struct Played
{
	DataHandle data;
	EmitterHandle emitter;
};

class AuvraOneShots : public ::testing::Test
{
protected:
	void SetUp() override
	{
		click = auvratest::makeFixture("oneshot.wav",
			"sox -V1 -n -r 22050 -c 1 -b 16 -e signed-integer -t wav @OUT@ synth 0.01 sine 1500");
		ASSERT_FALSE(click.empty());
		// The instance has to exist before its functions are saved, and they have to be saved
		// before they are replaced. Saved afterwards, g_stdio.open would be countedOpen itself and
		// call itself without end.
		FileSystemInterface::GetInstance();
		g_stdio = FileSystemInterface::m_IOFunc;
		FileSystemInterface::m_IOFunc.open = countedOpen;
		FileSystemInterface::m_IOFunc.close = countedClose;
		g_opens = 0;
		g_closes = 0;
		AuvraEngine::GetAuvraEngine();
		driver = AuvraNew<auvratest::TestDriver>();
		AuvraEngine::m_internal->SetDriver(driver);
		AuvraEngine::RegisterStreamType(StreamMemoryBufferFactory);
		AuvraEngine::RegisterStreamType(StreamCFileFactory);
		AuvraEngine::RegisterDecoderType(nullptr);
		AuvraEngine::RegisterDecoderType(DecoderMSWavFactory);
	}
	void TearDown() override
	{
		// The engine takes the file layer with it; the next one installs stdio again.
		AuvraEngine::DestroyAuvraEngine();
	}

	// Each call loads a data source of its own, even though the path is the same, so fifty calls
	// give fifty data sources and not fifty emitters on one.
	Played play()
	{
		Played p;
		p.data = AuvraUtils::LoadDataSourceFromFile(click.c_str(), 1, 2);
		p.emitter = AuvraEngine::CreateEmitter(p.data, 0, nullptr);
		AuvraEngine::Play(p.emitter, false, 0.0f);
		return p;
	}

	//! Passes and mixed blocks until every emitter is done; false when they never are.
	bool runUntilDone(std::vector<Played>& sounds)
	{
		// Fifty blocks of 1024 frames are 51200 frames, a little over a second at the driver's 48
		// kHz. The click lasts 0.01 s, so reaching the limit means that a sound is stuck.
		for (int block = 0; block < 50; ++block)
		{
			// The pass comes first so that the emitters can hand data to their driver sources
			// before the block consumes it. Both run on the test's own thread, which keeps the
			// order fixed.
			AuvraEngine::UpdateThreaded(AuvraEngine::GetAuvraEngine(), nullptr);
			driver->Mix(1024);
			bool done = true;
			for (Played& p : sounds)
				done = done && AuvraEngine::IsDone(p.emitter);
			if (done)
				return true;
		}
		return false;
	}

	// Passes without mixing, for the engine to carry out releases that it has put off.
	void passes(int count)
	{
		for (int i = 0; i < count; ++i)
			AuvraEngine::UpdateThreaded(AuvraEngine::GetAuvraEngine(), nullptr);
	}

	std::string click;
	//! Owned by the engine.
	auvratest::TestDriver* driver = nullptr;
};

TEST_F(AuvraOneShots, APlayFromAFileOpensItOnce)
{
	std::vector<Played> sounds = {play()};
	ASSERT_NE(-1, sounds[0].emitter.GetId());
	ASSERT_TRUE(runUntilDone(sounds));
	EXPECT_EQ(1, g_opens.load()) << "sizing, probing and playing share one open";

	// Once the finished emitter is reclaimed its file waits for the next one.
	sounds[0].emitter = EmitterHandle();
	passes(2);
	EXPECT_EQ(0u, driver->SourceCount());
	// Two emitters now share one data source. The first takes over the waiting file and the second
	// needs another, which brings the count from 1 to 2.
	sounds[0].emitter = AuvraEngine::CreateEmitter(sounds[0].data, 0, nullptr);
	sounds.push_back({sounds[0].data, AuvraEngine::CreateEmitter(sounds[0].data, 0, nullptr)});
	AuvraEngine::Play(sounds[0].emitter, false, 0.0f);
	AuvraEngine::Play(sounds[1].emitter, false, 0.0f);
	ASSERT_TRUE(runUntilDone(sounds));
	EXPECT_EQ(2, g_opens.load()) << "only the second of two emitters at once opens the file";

	// The data source is released while the emitters still have handles; clearing the vector drops
	// those, and the passes then do the actual closing.
	AuvraEngine::ReleaseDatasource(sounds[0].data);
	sounds.clear();
	passes(3);
	EXPECT_EQ(g_opens.load(), g_closes.load()) << "no file stays open";
}

TEST_F(AuvraOneShots, AThousandPlayedAndFinishedLeaveNothingHeld)
{
	for (int round = 0; round < 20; ++round)
	{
		// Declared inside the loop so that the emitter handles of a round are gone before the next
		// one begins. With 20 rounds of 50 plays, and a data source for each play, 1000 opens are
		// expected.
		std::vector<Played> sounds;
		for (int i = 0; i < 50; ++i)
			sounds.push_back(play());
		ASSERT_TRUE(runUntilDone(sounds)) << "round " << round;
		for (Played& p : sounds)
			AuvraEngine::ReleaseDatasource(p.data);
	}
	passes(3);

	DebugInfo info = {-1, -1, -1, 0};
	AuvraEngine::GetDebugInfo(info);
	EXPECT_EQ(0, info.dataSourceCount);
	EXPECT_EQ(0, info.emitterCount);
	// Room for a few handles is enough, as a single leftover would already make the returned count
	// differ from 0.
	DataHandle any[4];
	EXPECT_EQ(0, AuvraEngine::GetAllDataSources(any, 4)) << "nothing pending either";
	EXPECT_EQ(0u, driver->SourceCount()) << "every output source given back";
	EXPECT_EQ(1000, g_opens.load());
	EXPECT_EQ(1000, g_closes.load());
}

} // namespace
