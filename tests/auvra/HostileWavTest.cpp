// WAV headers that lie about their rate or block alignment, loaded and played through an
// engine with the WAV decoder and the software mixer: each file is refused when its header
// is read, or plays to its end inside its buffers.

#include <cstring>

#include "TestDriver.h"
#include "WavFixtures.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DecoderRaw.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

using namespace auvra;
using auvratest::DecoderOverBytes;

namespace
{

std::vector<unsigned char> hostileWav(const char* name)
{
	static const bool made = std::system(("/usr/bin/python3 '" KV_SOURCE_DIR "/tests/auvra/hostile_wavs.py' '" +
											 auvratest::wavDir() + "'").c_str()) == 0;
	return made ? auvratest::readFile(auvratest::wavDir() + name) : std::vector<unsigned char>();
}

class AuvraHostileWavs : public ::testing::Test
{
protected:
	void SetUp() override
	{
		engine = AuvraNew<AuvraEngineInternal>();
		AuvraEngineInternal::s_auvraEngineInternal = engine;
		driver = AuvraNew<auvratest::TestDriver>();
		engine->SetDriver(driver);
		ASSERT_EQ(0, engine->RegisterStreamType(StreamMemoryBufferFactory));
		ASSERT_EQ(0, engine->RegisterDecoderType(DecoderRawFactory));
		ASSERT_EQ(1, engine->RegisterDecoderType(DecoderMSWavFactory));
	}
	void TearDown() override { AuvraDelete(engine); }

	DataHandle load(std::vector<unsigned char>& bytes)
	{
		StreamMemoryBufferParams params = {bytes.data(), int32_t(bytes.size()), true, false};
		return engine->LoadDataSource(0, &params, 1, nullptr, 2);
	}
	//! Emitter passes of 50 ms, each followed by a mix of as long, until the emitter is done.
	bool playsToItsEnd(DataHandle& sound, int passes)
	{
		EmitterHandle e = engine->CreateEmitter(sound, 0, nullptr);
		engine->Play(e, false, 0.0f);
		for (int i = 0; i < passes && !engine->IsDone(e); ++i)
		{
			engine->UpdateEmitters(0.05f);
			driver->Mix(2400);
		}
		return engine->IsDone(e);
	}

	AuvraEngineInternal* engine = nullptr;
	//! Owned by the engine.
	auvratest::TestDriver* driver = nullptr;
};

TEST_F(AuvraHostileWavs, AbsurdRatesAndBlocksAreRefusedAndSaneExtremesPlayToTheirEnd)
{
	struct Case
	{
		const char* file;
		int rate;
	};
	// rate 0: refused; 4000 frames each, except 48000 at 7 MHz.
	for (const Case& c : {Case{"rate_7mhz.wav", 0}, Case{"rate_2g.wav", 0}, Case{"rate_4g.wav", 0},
			 Case{"rate_0.wav", 0}, Case{"align_wide.wav", 0}, Case{"rate_384k.wav", 384000},
			 Case{"rate_1000.wav", 1000}})
	{
		SCOPED_TRACE(c.file);
		std::vector<unsigned char> bytes = hostileWav(c.file);
		ASSERT_FALSE(bytes.empty());
		DecoderOverBytes wav(DecoderMSWavFactory, bytes);
		EXPECT_EQ(c.rate ? 1 : 0, wav.cursor->m_trackParams.numChannels);
		EXPECT_EQ(c.rate, wav.cursor->m_trackParams.samplingRate);
		DataHandle sound = load(bytes);
		EXPECT_EQ(c.rate != 0, engine->IsValid(sound));
		// Whatever the load decided, a source that exists plays inside its buffers and ends:
		// 4 s of sound at 1000 Hz take 80 passes.
		if (engine->IsValid(sound))
		{
			EXPECT_TRUE(playsToItsEnd(sound, 200));
		}
	}
}

TEST_F(AuvraHostileWavs, ADataChunkLongerThanTheFileEndsWhereTheFileEnds)
{
	std::vector<unsigned char> bytes = hostileWav("rate_1000.wav");
	ASSERT_EQ(8044u, bytes.size());
	bytes[40] = bytes[41] = bytes[42] = 0xFF;
	bytes[43] = 0x7F;
	DecoderOverBytes wav(DecoderMSWavFactory, bytes);
	EXPECT_EQ(8000u, DecoderOverBytes::decodeAll(wav.cursor).size() * 2);
	EXPECT_FALSE(wav.cursor->HasData()) << "nothing more will come";
	DataHandle sound = load(bytes);
	ASSERT_TRUE(engine->IsValid(sound));
	EXPECT_TRUE(playsToItsEnd(sound, 200));
}

} // namespace
