// The loading utilities: decoders from extensions, the loading flags, whole files into
// memory, and the failures of each way.

#include "AuvraFixtures.h"
#include "TestDriver.h"
#include "WavFixtures.h"
#include "auvra/AuvraEngine.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraUtils.h"
#include "auvra/DataObj.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderRaw.h"
#include "auvra/DecoderStbVorbis.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "tests/support/OwnFiles.h"

using namespace auvra;

namespace
{

//! The stream type, decoder type and state of a source; {-9, -9, -9} for none.
struct SourceKind
{
	// Numbers follow the order of registration in SetUp: 0 is a memory buffer, 1 a file.
	int stream;
	// 0 is raw PCM, 1 WAV, 2 Vorbis and 3 the native decoder.
	int decoder;
	int state;
};

class AuvraLoading : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The extension is in capitals so that detection meets a real file of that spelling. The
		// tone has 22050 * 0.1 = 2205 samples of 2 bytes, the 4410 bytes of PCM expected below.
		click = auvratest::makeFixture("Click.WAV",
			"sox -V1 -n -r 22050 -c 1 -b 16 -e signed-integer -t wav @OUT@ synth 0.1 sine 1200");
		long3s = auvratest::makeFixture("long_stereo.wav",
			"sox -V1 -n -r 44100 -c 2 -b 16 -e signed-integer -t wav @OUT@ synth 3 sine 300 sine 500");
		ASSERT_FALSE(click.empty());
		ASSERT_FALSE(long3s.empty());
		// The first call makes the engine and with it m_internal, which the next line needs.
		AuvraEngine::GetAuvraEngine();
		AuvraEngine::m_internal->SetDriver(AuvraNew<auvratest::TestDriver>());
		// The numbers Initialize gives, without its threads: the passes run by hand.
		AuvraEngine::RegisterStreamType(StreamMemoryBufferFactory);
		AuvraEngine::RegisterStreamType(StreamCFileFactory);
		AuvraEngine::RegisterDecoderType(DecoderRawFactory);
		AuvraEngine::RegisterDecoderType(DecoderMSWavFactory);
		AuvraEngine::RegisterDecoderType(DecoderStbVorbisFactory);
		AuvraEngine::RegisterDecoderType(DecoderNativeFactory);
		AuvraEngine::RegisterDecoderType(nullptr);
	}
	void TearDown() override { AuvraEngine::DestroyAuvraEngine(); }

	SourceKind kindOf(DataHandle& h)
	{
		// Read access is held until the function returns, as the source pointer carries no
		// reference of its own.
		AccessController::Read access(AuvraEngine::m_internal->GetDataAccess());
		DataObj* source = AuvraEngine::m_internal->GetDataObject(h);
		if (!source)
			return {-9, -9, -9};
		return {source->GetStream()->GetType(), source->GetDecoder()->GetType(), source->GetState()};
	}

	std::vector<unsigned char> streamBytes(DataHandle& h)
	{
		AccessController::Read access(AuvraEngine::m_internal->GetDataAccess());
		std::vector<unsigned char> bytes;
		DataObj* source = AuvraEngine::m_internal->GetDataObject(h);
		if (!source)
			return bytes;
		StreamInterface* stream = source->GetStream();
		// A cursor of its own reads from the start without moving the one the source decodes with.
		StreamCursorInterface* cursor = stream->CreateNewCursor();
		bytes.resize(std::size_t(stream->Size()));
		// The second resize cuts the buffer to the bytes really read, so a short read shows up as
		// a size that differs.
		bytes.resize(std::size_t(cursor->Read(bytes.data(), int(stream->Size()))));
		stream->DestroyCursor(cursor);
		return bytes;
	}

	int sourceCount()
	{
		// Released sources go away in an update, so one is run before counting. It also moves
		// pending loads on, which matters to callers that look at a source's state.
		AuvraEngine::UpdateThreaded(AuvraEngine::GetAuvraEngine(), nullptr);
		DataHandle all[16];
		return AuvraEngine::GetAllDataSources(all, 16);
	}

	std::string click;
	std::string long3s;
};

TEST_F(AuvraLoading, TheDecoderComesFromTheLastDotOfThePathInAnyCase)
{
	// The cases cover a dot in a folder name, a last dot with nothing after it, a known extension
	// that is not the last one, and one that merely begins like "wav".
	const struct
	{
		const char* path;
		int decoder;
	} cases[] = {
		{"Sounds/Click.WAV", 1},
		{"a.wav", 1},
		{"music/Theme.Ogg", 2},
		{"x.mpc", 3},
		{"state.aun", 3},
		{"sounds.old/readme", -1},
		{"readme", -1},
		{"a.wav.bak", -1},
		{"trailing.", -1},
		{"a.wave", -1},
		{nullptr, -1},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.decoder, AuvraUtils::DecoderTypeFromExtension(c.path)) << (c.path ? c.path : "null");
}

TEST_F(AuvraLoading, AutoDetectionLoadsWhatTheExtensionNames)
{
	DataHandle h = AuvraUtils::LoadDataSourceFromFileAutoDetectDecoder(click.c_str(), 2);
	ASSERT_NE(-1, h.GetId());
	EXPECT_EQ(1, kindOf(h).decoder);
	EXPECT_NEAR(0.1f, AuvraEngine::GetDuration(h), 0.001f);

	// A real WAV behind a name whose last dot is in a folder: the extension decides.
	const pelune::test::OwnFolder dir(auvratest::wavDir() + "sounds.old");
	const std::string readme = dir.file("readme");
	ASSERT_EQ(0, std::system(("cp '" + click + "' '" + readme + "'").c_str()));
	// Refused although the content is a valid WAV: the last dot gives "old/readme", which names no
	// decoder.
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFileAutoDetectDecoder(readme.c_str(), 2).GetId());
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFileAutoDetectDecoderEx(readme.c_str(), 2, 1, nullptr)
			.GetId());
	DataHandle ex = AuvraUtils::LoadDataSourceFromFileAutoDetectDecoderEx(click.c_str(), 2, 1, nullptr);
	EXPECT_EQ(0, kindOf(ex).stream) << "the flags still apply";
}

TEST_F(AuvraLoading, TheFlagsPickTheWayTheFileLoads)
{
	// The rows fix the order of the tests: bit 16 (65536) comes first, so 65537 loads
	// asynchronously despite its bit 0. Next comes bit 0, which 3 also has set, then the exact
	// value 2, and what remains is streamed.
	const struct
	{
		AuvraSourceLoadingFlags flags;
		SourceKind expected;
		const char* way;
	} cases[] = {
		{0, {1, 1, DataObj::STATE_READY}, "streamed from the file"},
		{1, {0, 1, DataObj::STATE_READY}, "into memory"},
		{3, {0, 1, DataObj::STATE_READY}, "bit 0 wins over the exact value 2"},
		{2, {0, 0, DataObj::STATE_READY}, "decoded to raw PCM"},
		{65537, {1, 1, DataObj::STATE_LOAD_PENDING}, "asynchronous before anything else"},
		{65536, {1, 1, DataObj::STATE_LOAD_PENDING}, "asynchronous"},
	};
	for (const auto& c : cases)
	{
		DataHandle h = AuvraUtils::LoadDataSourceFromFileEx(click.c_str(), 1, c.flags, 2);
		// Read before sourceCount is called, because the update in there would move an
		// asynchronous load out of its pending state.
		const SourceKind got = kindOf(h);
		EXPECT_EQ(c.expected.stream, got.stream) << c.way;
		EXPECT_EQ(c.expected.decoder, got.decoder) << c.way;
		EXPECT_EQ(c.expected.state, got.state) << c.way;
		EXPECT_EQ(1, sourceCount()) << c.way << ": no intermediate source is left";
		AuvraEngine::ReleaseDatasource(h);
		// Gives up the last handle before the next count, so that the source can go in that
		// update.
		h = DataHandle();
		EXPECT_EQ(0, sourceCount());
	}
}

TEST_F(AuvraLoading, RawLoadingDecodesTheWholeFile)
{
	DataHandle raw = AuvraUtils::LoadDataSourceFromFileAsRAW(click.c_str(), 1, 2);
	const std::vector<unsigned char> wav = auvratest::readFile(click);
	const std::vector<unsigned char> pcm = streamBytes(raw);
	ASSERT_EQ(4410u, pcm.size());
	// Comparing from the end of the file avoids any assumption about the length of the header,
	// since the samples come last.
	EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), wav.end() - 4410)) << "sox's samples after the header";
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFileAsRAW(click.c_str(), 2, 2).GetId()) << "not an Ogg";
}

TEST_F(AuvraLoading, IntoMemoryTheWholeFileArrivesInPieces)
{
	DataHandle h = AuvraUtils::LoadDataSourceFromFileToRAM(long3s.c_str(), 1, 2);
	ASSERT_NE(-1, h.GetId());
	// 3 s * 44100 frames * 4 bytes is 529200 bytes of samples, 4912 more than eight pieces hold,
	// so a ninth is needed to bring in the rest.
	EXPECT_EQ(auvratest::readFile(long3s), streamBytes(h)) << "more than eight 64 KiB pieces";
	EXPECT_NEAR(3.0f, AuvraEngine::GetDuration(h), 0.001f);
}

int g_readsLeft = 0;
// Stands in for the table's read: it passes on as many calls as g_readsLeft allows and then
// answers 0 as at the end of a file. The counter keeps falling below zero, so it must be set
// before use.
int shortRead(void* buffer, int size, int count, void* file)
{
	return g_readsLeft-- > 0 ? int(std::fread(buffer, std::size_t(size), std::size_t(count), (std::FILE*)file)) : 0;
}

TEST_F(AuvraLoading, IntoMemoryRefusesEmptyMissingAndShortFiles)
{
	// The shell's empty command with its output redirected leaves a file of length zero.
	const std::string empty = auvratest::makeFixture("empty.wav", ": > @OUT@");
	ASSERT_FALSE(empty.empty());
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFileToRAM(empty.c_str(), 1, 2).GetId());
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFileToRAM((empty + ".missing").c_str(), 1, 2).GetId());
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFileToRAM(nullptr, 1, 2).GetId());

	// Making the layer installs the stdio functions, so it has to exist before the read function
	// is swapped, or the swap would be lost.
	FileSystemInterface::GetInstance();
	const auto read = FileSystemInterface::m_IOFunc.read;
	FileSystemInterface::m_IOFunc.read = shortRead;
	// Two reads of 65536 bytes succeed, which makes the 131072 looked for in the log.
	g_readsLeft = 2;
	const int64_t id = AuvraUtils::LoadDataSourceFromFileToRAM(long3s.c_str(), 1, 2).GetId();
	// Put back before the checks, so that the static table is whole again whatever they find.
	FileSystemInterface::m_IOFunc.read = read;
	const std::string log = testing::internal::GetCapturedStderr();
	EXPECT_EQ(-1, id) << "bytes never read are not played";
	EXPECT_NE(std::string::npos, log.find("gave 131072 of its")) << log;
	// The refused loads must not leave a partly filled source behind in the engine.
	EXPECT_EQ(0, sourceCount());
}

} // namespace
