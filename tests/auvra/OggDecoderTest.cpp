// The Ogg Vorbis adapter against files made by oggenc and decoded by oggdec.

#include <cmath>

#include "WavFixtures.h"
#include "auvra/DecoderStbVorbis.h"

using namespace auvra;
using auvratest::DecoderOverBytes;

namespace
{

//! oggenc's encoding of a sox tone of the channels and seconds.
std::string oggTone(int channels, double seconds)
{
	// The length goes into the name in milliseconds, so two channels of 1.5 s become tone_2_1500
	// and tones of different lengths never share a file.
	const std::string base = "tone_" + std::to_string(channels) + "_" + std::to_string(int(seconds * 1000));
	const std::string wav = auvratest::makeFixture(base + ".wav", "sox -V1 -n -r 44100 -b 16 -c " +
			std::to_string(channels) + " -t wav @OUT@ synth " + std::to_string(seconds) + " sine 440 sine 550 gain -6");
	return auvratest::makeFixture(base + ".ogg", "oggenc -Q -q 4 -o @OUT@ '" + wav + "'");
}

//! oggdec's own decode of the file to signed 16-bit samples.
std::vector<int16_t> oggdecSamples(const std::string& ogg)
{
	// The raw file keeps the full name of its source, as in tone_1_1500.ogg.raw. The switches ask
	// for headerless, signed, little-endian output, which the loop below relies on.
	const std::string raw = auvratest::makeFixture(ogg.substr(ogg.rfind('/') + 1) + ".raw",
		"oggdec -Q -R -b 16 -e 0 -s 1 -o @OUT@ '" + ogg + "'");
	const std::vector<unsigned char> bytes = auvratest::readFile(raw);
	std::vector<int16_t> samples(bytes.size() / 2);
	// The low byte comes first, so 0x34 0x12 becomes 0x1234. Halving the size above drops an odd
	// last byte, which keeps 2 * i + 1 inside the buffer.
	for (std::size_t i = 0; i < samples.size(); ++i)
		samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
	return samples;
}

// Two Vorbis decoders may round differently, so lengths must match exactly while samples may
// differ by up to 4 steps of 16 bits.
TEST(AuvraOggVorbis, DecodesToOggdecsLengthAndCloseToItsSamples)
{
	for (int channels : {1, 2})
	{
		const std::string path = oggTone(channels, 1.5);
		ASSERT_FALSE(path.empty());
		DecoderOverBytes ogg(DecoderStbVorbisFactory, auvratest::readFile(path));
		ASSERT_NE(nullptr, ogg.cursor);
		EXPECT_EQ(channels, ogg.cursor->m_trackParams.numChannels);
		EXPECT_EQ(44100, ogg.cursor->m_trackParams.samplingRate);
		EXPECT_EQ(16, ogg.cursor->m_trackParams.bitsPerSample);
		const std::vector<int16_t> expected = oggdecSamples(path);
		// numSamples counts frames and oggdec's vector counts single values, hence the factor:
		// 66150 frames in stereo are 132300 values.
		EXPECT_EQ(expected.size(), std::size_t(ogg.cursor->m_trackParams.numSamples) * channels);
		const std::vector<int16_t> decoded = DecoderOverBytes::decodeAll(ogg.cursor, 4096);
		// This has to abort the test on a mismatch, because the loop below indexes expected by the
		// length of decoded.
		ASSERT_EQ(expected.size(), decoded.size());
		int worst = 0;
		for (std::size_t i = 0; i < decoded.size(); ++i)
			worst = std::max(worst, std::abs(decoded[i] - expected[i]));
		EXPECT_LE(worst, 4) << channels << " channels";
		EXPECT_FALSE(ogg.cursor->HasData());
	}
}

// Decode takes and returns bytes. A stereo frame of 16-bit samples has 4 bytes, so a request of
// 4096 can yield 1024 frames at most, however long a Vorbis block is.
TEST(AuvraOggVorbis, AStereoRequestOf4096BytesGivesAtMost1024Frames)
{
	DecoderOverBytes ogg(DecoderStbVorbisFactory, auvratest::readFile(oggTone(2, 0.3)));
	std::vector<int16_t> buffer(2048);
	int total = 0;
	// The loop ends on 0 and on a negative result alike; the total checked below tells a real end
	// from an early failure.
	for (int got; (got = ogg.cursor->Decode(buffer.data(), 4096)) > 0; total += got)
		ASSERT_LE(got, 4096);
	EXPECT_EQ(ogg.cursor->m_trackParams.numSamples * 4, total);
	// Asking again after the end must keep giving 0 and not start over.
	EXPECT_EQ(0, ogg.cursor->Decode(buffer.data(), 4096));
}

TEST(AuvraOggVorbis, OnlyTheStartCanBeSought)
{
	DecoderOverBytes ogg(DecoderStbVorbisFactory, auvratest::readFile(oggTone(2, 0.3)));
	// Both buffers start as zeros, so if a decode fills just a part, the untouched rest still
	// compares equal.
	std::vector<int16_t> first(2048), again(2048);
	ASSERT_GT(ogg.cursor->Decode(first.data(), 4096), 0);
	// The refused seek comes after some decoding, and the rewind that follows must still bring
	// back the very first samples.
	EXPECT_EQ(-1, ogg.cursor->Seek(1000));
	EXPECT_EQ(0, ogg.cursor->Seek(0));
	ASSERT_GT(ogg.cursor->Decode(again.data(), 4096), 0);
	EXPECT_EQ(first, again);
	EXPECT_EQ(0, ogg.cursor->Reset());
}

TEST(AuvraOggVorbis, ALoopingStreamRestartsAtItsEnd)
{
	DecoderOverBytes ogg(DecoderStbVorbisFactory, auvratest::readFile(oggTone(1, 0.2)));
	ogg.cursor->SetLoop(true);
	const int frames = ogg.cursor->m_trackParams.numSamples;
	std::vector<int16_t> buffer(1000);
	long total = 0;
	// A 0.2 s tone has 8820 frames, which gives 26 + 3 = 29 rounds of 1000 frames. That is 58000
	// bytes against the 52920 of three full passes, so a few short results at the loop point are
	// tolerated.
	for (int round = 0; round < 3 * frames / 1000 + 3; ++round)
		total += ogg.cursor->Decode(buffer.data(), 2000);
	EXPECT_GT(total, 3L * frames * 2);
	EXPECT_TRUE(ogg.cursor->HasData());
}

TEST(AuvraOggVorbis, TruncatedAndForeignStreamsFailCleanly)
{
	const std::vector<unsigned char> bytes = auvratest::readFile(oggTone(2, 0.3));
	// The prefixes run from a single byte to half the file. For the two longest the test asks just
	// that decoding returns, since how much they yield depends on the encoder.
	for (std::size_t keep : {std::size_t(1), std::size_t(30), std::size_t(200), std::size_t(4000), bytes.size() / 2})
	{
		DecoderOverBytes ogg(DecoderStbVorbisFactory, std::vector<unsigned char>(bytes.begin(), bytes.begin() + keep));
		// A cursor is made even for unusable data; the failure shows in its zero channel count,
		// not in a null pointer.
		ASSERT_NE(nullptr, ogg.cursor);
		DecoderOverBytes::decodeAll(ogg.cursor, 4096);
		if (keep < 4000)
		{
			EXPECT_EQ(0, ogg.cursor->m_trackParams.numChannels) << keep;
			EXPECT_EQ(-1, ogg.cursor->Seek(0));
			EXPECT_FALSE(ogg.cursor->HasData());
		}
	}
	// A WAV file is intact but of another format, and it must be reported in the same way as a cut
	// stream.
	DecoderOverBytes wav(DecoderStbVorbisFactory, auvratest::readFile(auvratest::soxImaWav(1, 0.1)));
	EXPECT_EQ(0, wav.cursor->m_trackParams.numChannels);
}

} // namespace
