// The WAV decoder against files made by sox and by python3's wave and struct modules.

#include <cstring>

#include "WavFixtures.h"
#include "auvra/AuvraMSWavSubDecoderIMAADPCM.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DecoderMSWavCursor.h"

using auvratest::DecoderOverBytes;

namespace
{
namespace wavdecoder {

using namespace auvra;

// The script runs once per process, on the first call, and that run has to make each file asked
// for later. If it fails, the result is kept and each call returns an empty path.
std::string pcmWav(const char* name)
{
	static const bool made = std::system(("/usr/bin/python3 '" KV_SOURCE_DIR "/tests/auvra/pcm_wavs.py' '" +
											 auvratest::wavDir() + "'").c_str()) == 0;
	return made ? auvratest::wavDir() + name : "";
}

// The values must match what the script writes. Frame 10 of channel 1 is 70 + 1000 - 32768 =
// -31698. In files of up to 3000 frames the value does not wrap, so within a channel each frame
// differs and a shifted decode shows.
int16_t pattern(int frame, int channel)
{
	return int16_t((frame * 7 + channel * 1000) % 65536 - 32768);
}

// The length is checked first, which keeps the indexing below in range. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void expectPattern(const std::vector<int16_t>& samples, int firstFrame, int frames, int channels)
{
	ASSERT_EQ(std::size_t(frames * channels), samples.size());
	for (int i = 0; i < frames; ++i)
		for (int c = 0; c < channels; ++c)
			ASSERT_EQ(pattern(firstFrame + i, c), samples[i * channels + c]) << "frame " << i << " channel " << c;
}

struct ImaCase
{
	int channels;
	int blockAlign;
};

class AuvraWavImaAdpcm : public ::testing::TestWithParam<ImaCase>
{
};

TEST_P(AuvraWavImaAdpcm, DecodesSampleForSampleAsSoxDoes)
{
	const std::string path = auvratest::soxImaWav(GetParam().channels, 1.3);
	ASSERT_FALSE(path.empty());
	const std::vector<unsigned char> bytes = auvratest::readFile(path);
	// The RIFF header takes 12 bytes and the chunk header 8, and the block alignment lies 12 bytes
	// into the format data, hence bytes 32 and 33, low byte first.
	ASSERT_EQ(GetParam().blockAlign, bytes[32] | bytes[33] << 8) << "sox chose another block alignment";
	DecoderOverBytes wav(DecoderMSWavFactory, bytes);
	ASSERT_NE(nullptr, wav.cursor);
	const TrackParams& track = wav.cursor->m_trackParams;
	EXPECT_EQ(GetParam().channels, track.numChannels);
	EXPECT_EQ(44100, track.samplingRate);
	EXPECT_EQ(16, track.bitsPerSample);
	auto* ima = static_cast<AuvraMSWavSubDecoderIMAADPCM*>(static_cast<DecoderMSWavCursor*>(wav.cursor)->GetSubDecoder());
	// Each channel's 4-byte block header holds one sample and each later byte holds two. Mono
	// gives (256 - 4) * 2 + 1 = 505 frames, and stereo gives the same from 512 bytes, as both its
	// headers and its data double.
	EXPECT_EQ(505, ima->SamplesPerBlock());

	// sox decodes the padding of the last block too; the track ends at the "fact" count.
	std::vector<int16_t> expected = auvratest::soxDecode(path);
	// The count is in frames, 57330 for mono and stereo alike, so it is multiplied by the channels
	// wherever it is compared with a vector's size.
	ASSERT_EQ(1.3 * 44100, track.numSamples);
	ASSERT_GE(expected.size(), std::size_t(track.numSamples * track.numChannels));
	expected.resize(std::size_t(track.numSamples * track.numChannels));
	// An odd piece size crosses block boundaries at every possible place.
	const std::vector<int16_t> decoded = DecoderOverBytes::decodeAll(wav.cursor, 1000 * 2 * track.numChannels + 4);
	ASSERT_EQ(expected.size(), decoded.size());
	EXPECT_TRUE(expected == decoded);
	EXPECT_FALSE(wav.cursor->HasData());

	// A seek to frame 5000 decodes block 2 and starts 918 frames into it.
	ASSERT_EQ(0, wav.cursor->Seek(5000));
	std::vector<int16_t> after(64 * track.numChannels);
	ASSERT_EQ(int(after.size() * 2), wav.cursor->Decode(after.data(), int(after.size() * 2)));
	EXPECT_TRUE(std::equal(after.begin(), after.end(), expected.begin() + 5000 * track.numChannels));
	// For IMA ADPCM the last frame is the furthest seek target and the frame count itself is
	// refused. The PCM cursor in the two-chunk test accepts a seek to its end.
	EXPECT_EQ(-1, wav.cursor->Seek(unsigned(track.numSamples)));
	EXPECT_EQ(0, wav.cursor->Seek(unsigned(track.numSamples - 1)));
}

INSTANTIATE_TEST_SUITE_P(AuvraMonoAndStereo, AuvraWavImaAdpcm, ::testing::Values(ImaCase{1, 256}, ImaCase{2, 512}));

TEST(AuvraWavImaAdpcmLoop, ALoopingCursorWrapsToTheFirstFrame)
{
	const std::string path = auvratest::soxImaWav(1, 0.1);
	DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(path));
	std::vector<int16_t> expected = auvratest::soxDecode(path);
	expected.resize(std::size_t(wav.cursor->m_trackParams.numSamples));
	wav.cursor->SetLoop(true);
	// 0.1 s is 4410 mono frames, so the request is for 8830 samples: two whole rounds and the
	// start of a third. The last ten only make the cursor wrap a second time and are not compared.
	std::vector<int16_t> twice(expected.size() * 2 + 10);
	ASSERT_EQ(int(twice.size() * 2), wav.cursor->Decode(twice.data(), int(twice.size() * 2)));
	EXPECT_TRUE(std::equal(expected.begin(), expected.end(), twice.begin()));
	EXPECT_TRUE(std::equal(expected.begin(), expected.end(), twice.begin() + expected.size()));
	// A looping cursor still has data after any number of rounds, unlike the cursor above that ran
	// to its end.
	EXPECT_TRUE(wav.cursor->HasData());
}

TEST(AuvraWavImaAdpcmTruncated, EveryCutDecodesOnlyTheBytesThatAreThere)
{
	const std::vector<unsigned char> bytes = auvratest::readFile(auvratest::soxImaWav(2, 0.1));
	const std::vector<int16_t> expected = auvratest::soxDecode(auvratest::soxImaWav(2, 0.1));
	// Cuts inside the header, in a channel header, mid sample group and mid block.
	for (std::size_t keep : {std::size_t(3), std::size_t(40), std::size_t(62), std::size_t(70), std::size_t(1001),
			 std::size_t(3003), bytes.size() - 5})
	{
		std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + std::min(keep, bytes.size()));
		DecoderOverBytes wav(DecoderMSWavFactory, cut);
		const std::vector<int16_t> got = DecoderOverBytes::decodeAll(wav.cursor, 777 * 4);
		// This check has to come before std::mismatch, which reads as far into the expected
		// samples as the decoded ones reach. What is decoded from a cut file must be a prefix of
		// the whole decode.
		ASSERT_LE(got.size(), expected.size());
		const auto miss = std::mismatch(got.begin(), got.end(), expected.begin());
		EXPECT_TRUE(miss.first == got.end()) << "cut at " << keep << ": sample " << (miss.first - got.begin())
											 << " of " << got.size();
	}
}

TEST(AuvraWavPcm, ListOddAndLongFormatChunksAreSkipped)
{
	const std::string path = pcmWav("chunks.wav");
	DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(path));
	ASSERT_NE(nullptr, wav.cursor);
	EXPECT_EQ(2, wav.cursor->m_trackParams.numChannels);
	EXPECT_EQ(1000, wav.cursor->m_trackParams.numSamples);
	// Pieces of 1000 bytes are 250 stereo frames, so four calls fetch the 1000 frames and a fifth
	// returns nothing.
	expectPattern(DecoderOverBytes::decodeAll(wav.cursor, 1000), 0, 1000, 2);
}

TEST(AuvraWavPcm, AFileOfPythonsWaveModuleDecodesWhole)
{
	DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(pcmWav("wave_mono.wav")));
	EXPECT_EQ((TrackParams{1, 22050, 16, 3000}.numSamples), wav.cursor->m_trackParams.numSamples);
	EXPECT_EQ(22050, wav.cursor->m_trackParams.samplingRate);
	// 998 bytes are 499 mono frames, which do not divide 3000: six full pieces leave a last one of
	// 6 frames, so a short final read is covered too.
	expectPattern(DecoderOverBytes::decodeAll(wav.cursor, 998), 0, 3000, 1);
	EXPECT_FALSE(wav.cursor->HasData());
}

TEST(AuvraWavPcm, TwoDataChunksPlayBackToBackAndSeekAcrossThem)
{
	DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(pcmWav("two_data.wav")));
	EXPECT_EQ(2500, wav.cursor->m_trackParams.numSamples);
	// 1500 bytes are 375 stereo frames, so the file takes six full pieces and one of 250 frames,
	// and the join of the two chunks must not show in the pattern.
	expectPattern(DecoderOverBytes::decodeAll(wav.cursor, 1500), 0, 2500, 2);
	ASSERT_EQ(0, wav.cursor->Seek(1200));
	expectPattern(DecoderOverBytes::decodeAll(wav.cursor), 1200, 1300, 2);
	// A seek to the frame count is allowed for PCM and stands at the end; one frame further is
	// refused.
	EXPECT_EQ(0, wav.cursor->Seek(2500));
	EXPECT_EQ(-1, wav.cursor->Seek(2501));
}

TEST(AuvraWavPcm, CursorsOfOneFileKeepTheirOwnDataChunk)
{
	DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(pcmWav("two_data.wav")));
	// The second cursor has its own stream cursor, so its seek and reads must not move the first
	// one.
	DecoderCursorInterface* second = wav.another();
	ASSERT_EQ(2500, second->m_trackParams.numSamples);
	ASSERT_EQ(0, second->Seek(1200));
	std::vector<int16_t> first, other;
	std::vector<int16_t> buffer(400);
	// Each call asks for 200 stereo frames in turn, so the cursors interleave over the same bytes.
	// The first needs 13 rounds for its 2500 frames, and in the rounds after that Decode has to
	// return 0 so that nothing is added.
	for (int round = 0; round < 20; ++round)
	{
		int got = wav.cursor->Decode(buffer.data(), 800);
		first.insert(first.end(), buffer.begin(), buffer.begin() + got / 2);
		got = second->Decode(buffer.data(), 800);
		other.insert(other.end(), buffer.begin(), buffer.begin() + got / 2);
	}
	expectPattern(first, 0, 2500, 2);
	expectPattern(other, 1200, 1300, 2);
}

TEST(AuvraWavPcm, ALoopingCursorFillsTheWholeRequest)
{
	DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(pcmWav("two_data.wav")));
	wav.cursor->SetLoop(true);
	// 6000 frames are 24000 bytes and pass the end of the 2500-frame file twice: output frames
	// 2500 and 5000 are both frame 0 again.
	std::vector<int16_t> buffer(2 * 6000);
	ASSERT_EQ(24000, wav.cursor->Decode(buffer.data(), 24000));
	for (int i = 0; i < 6000; ++i)
		ASSERT_EQ(pattern(i % 2500, 1), buffer[2 * i + 1]) << i;
}

// A refused file still gives a cursor, so callers tell it by its zero channels and not by a null
// pointer. Such a cursor decodes nothing, refuses even a seek to 0 and reports no data.
TEST(AuvraWavRefused, BadHeadersGiveACursorOfNoChannels)
{
	std::vector<unsigned char> notRiff = auvratest::readFile(pcmWav("chunks.wav"));
	std::memcpy(notRiff.data(), "RIFX", 4);
	std::vector<unsigned char> lying = auvratest::readFile(pcmWav("two_data.wav"));
	// Bytes 4 to 7 are the RIFF size, set here to its largest value while the chunks stay as they
	// were.
	lying[4] = lying[5] = lying[6] = lying[7] = 0xFF;
	const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases = {
		{"block alignment 0", auvratest::readFile(pcmWav("align0.wav"))},
		{"fmt of 14 bytes", auvratest::readFile(pcmWav("fmt14.wav"))},
		{"not RIFF", notRiff},
		{"one byte", {'R'}},
		{"header only", std::vector<unsigned char>(notRiff.begin(), notRiff.begin() + 12)},
	};
	for (const auto& c : cases)
	{
		DecoderOverBytes wav(DecoderMSWavFactory, c.second);
		ASSERT_NE(nullptr, wav.cursor) << c.first;
		EXPECT_EQ(0, wav.cursor->m_trackParams.numChannels) << c.first;
		std::vector<int16_t> buffer(64);
		EXPECT_EQ(0, wav.cursor->Decode(buffer.data(), 128)) << c.first;
		EXPECT_EQ(-1, wav.cursor->Seek(0)) << c.first;
		EXPECT_FALSE(wav.cursor->HasData()) << c.first;
	}
	// A RIFF size that lies changes nothing: the chunks are read as they come.
	DecoderOverBytes wav(DecoderMSWavFactory, lying);
	EXPECT_EQ(2500, wav.cursor->m_trackParams.numSamples);
}

TEST(AuvraWavRefused, ADataSizeBeyondTheFileDecodesWhatIsThere)
{
	std::vector<unsigned char> bytes = auvratest::readFile(pcmWav("wave_mono.wav"));
	// In a plain 44-byte header, bytes 40 to 43 are the data size, low byte first. They become
	// 0x7FFFFFFF, the largest signed 32-bit value, yet only the 3000 frames present may come out.
	bytes[40] = bytes[41] = bytes[42] = 0xFF;
	bytes[43] = 0x7F;
	DecoderOverBytes wav(DecoderMSWavFactory, bytes);
	expectPattern(DecoderOverBytes::decodeAll(wav.cursor), 0, 3000, 1);
}

TEST(AuvraWavImaAdpcmBlocks, LargeBlocksHold2041FramesAndASeekLandsInsideItsBlock)
{
	for (const char* name : {"ima_1024.wav", "ima_2048.wav"})
	{
		DecoderOverBytes wav(DecoderMSWavFactory, auvratest::readFile(pcmWav(name)));
		auto* ima =
			static_cast<AuvraMSWavSubDecoderIMAADPCM*>(static_cast<DecoderMSWavCursor*>(wav.cursor)->GetSubDecoder());
		ASSERT_NE(nullptr, ima) << name;
		// For mono this is (1024 - 4) * 2 + 1 = 2041, and 2048 bytes of stereo give the same.
		EXPECT_EQ(2041, ima->SamplesPerBlock()) << name;
		const int channels = wav.cursor->m_trackParams.numChannels;
		ASSERT_EQ(0, wav.cursor->Seek(5000));
		const std::vector<int16_t> rest = DecoderOverBytes::decodeAll(wav.cursor);
		// The files hold five blocks, 10205 frames, of which 5205 remain after the seek.
		ASSERT_EQ(std::size_t(5 * 2041 - 5000) * channels, rest.size()) << name;
		// Frame 5000 is frame 918 of block 2: 2041 - 918 frames of block 2 follow.
		EXPECT_EQ(2000, rest.front()) << name;
		// Index 1122 is the last of the 1123 frames left in block 2, and the next one opens block
		// 3, whose level is 3000. Multiplying by the channels picks the first channel's sample.
		EXPECT_EQ(2000, rest[std::size_t(1122) * channels]) << name;
		EXPECT_EQ(3000, rest[std::size_t(1123) * channels]) << name;
	}
}

} // namespace wavdecoder
} // namespace
