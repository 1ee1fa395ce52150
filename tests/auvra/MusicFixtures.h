#ifndef KV_TESTS_AUVRA_MUSICFIXTURES_H
#define KV_TESTS_AUVRA_MUSICFIXTURES_H

// Interactive-music fixtures: segments made by sox, a text description, and the container
// the aunwrite tool builds from them; a decoder and cursors over the container in memory.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "WavFixtures.h"
#include "auvra/AuvraNativeSubDecoder.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderNativeCursor.h"
#include "auvra/StreamMemoryBuffer.h"
#include "tests/support/OwnFiles.h"

namespace auvratest
{

//! A 48 kHz PCM WAV of frames at one constant level (sox, no dither): value level * 32768.
inline std::string dcSegment(int channels, int frames, double level)
{
	const std::string name = "dc_" + std::to_string(channels) + "_" + std::to_string(frames) + "_" +
		std::to_string(int(level * 100000)) + ".wav";
	return makeFixture(name, "sox -D -V1 -n -r 48000 -c " + std::to_string(channels) +
			" -b 16 -e signed-integer -t wav @OUT@ synth " + std::to_string(frames) + "s sine 0 vol 0 dcshift " +
			std::to_string(level));
}

//! A 48 kHz PCM WAV of a tone (sox effects such as "sine 440 vol 0.3"), frames long.
inline std::string toneSegment(int channels, int frames, const std::string& tone)
{
	std::string name = "tone_" + std::to_string(channels) + "_" + std::to_string(frames) + "_" + tone + ".wav";
	for (char& c : name)
		if (c == ' ')
			c = '_';
	return makeFixture(name, "sox -D -V1 -n -r 48000 -c " + std::to_string(channels) +
			" -b 16 -e signed-integer -t wav @OUT@ synth " + std::to_string(frames) + "s " + tone);
}

//! The same WAV encoded as IMA ADPCM by sox.
inline std::string imaSegment(const std::string& wav)
{
	const std::string name = wav.substr(wav.rfind('/') + 1) + ".ima.wav";
	return makeFixture(name, "sox -V1 '" + wav + "' -e ima-adpcm -t wav @OUT@");
}

//! The container aunwrite builds from the description; empty when the tool fails.
inline std::vector<unsigned char> buildMusic(const std::string& description)
{
	const std::string dir = KV_BINARY_DIR "/auvratest/music/";
	std::system(("mkdir -p '" + dir + "'").c_str());
	const std::string text = pelune::test::ownName(dir + "piece") + ".txt";
	const std::string out = pelune::test::ownName(dir + "piece") + ".aun";
	{
		std::ofstream file(text);
		file << description;
	}
	std::vector<unsigned char> bytes;
	if (std::system((KV_BINARY_DIR "/aunwrite '" + text + "' '" + out + "'").c_str()) == 0)
		bytes = readFile(out);
	std::remove(text.c_str());
	std::remove(out.c_str());
	return bytes;
}

//! The 16-bit samples of a WAV's data chunk.
inline std::vector<int16_t> wavSamples(const std::string& path)
{
	const std::vector<unsigned char> bytes = readFile(path);
	std::vector<int16_t> samples;
	for (std::size_t p = 12; p + 8 <= bytes.size();)
	{
		const uint32_t size = bytes[p + 4] | bytes[p + 5] << 8 | bytes[p + 6] << 16 | uint32_t(bytes[p + 7]) << 24;
		if (std::string(bytes.begin() + long(p), bytes.begin() + long(p) + 4) == "data")
		{
			samples.resize(size / 2);
			std::memcpy(samples.data(), bytes.data() + p + 8, samples.size() * 2);
			break;
		}
		p += 8 + size + (size & 1);
	}
	return samples;
}

//! A container in memory with its decoder; cursors are made and given back here.
class MusicPiece
{
public:
	explicit MusicPiece(const std::vector<unsigned char>& bytes)
	{
		auvra::StreamMemoryBufferParams params = {const_cast<unsigned char*>(bytes.data()), int32_t(bytes.size()),
			true, false};
		stream = auvra::AuvraNew<auvra::StreamMemoryBuffer>(params);
		decoder = auvra::AuvraNew<auvra::DecoderNative>();
	}
	~MusicPiece()
	{
		for (auto& c : cursors)
		{
			decoder->DestroyCursor(c.first);
			stream->DestroyCursor(c.second);
		}
		auvra::AuvraDelete(decoder);
		auvra::AuvraDelete(stream);
	}
	MusicPiece(const MusicPiece&) = delete;
	MusicPiece& operator=(const MusicPiece&) = delete;

	auvra::DecoderNativeCursor* cursor()
	{
		auvra::StreamCursorInterface* s = stream->CreateNewCursor();
		auto* c = static_cast<auvra::DecoderNativeCursor*>(decoder->CreateNewCursor(s));
		cursors.emplace_back(c, s);
		return c;
	}
	//! Frames of 16-bit output from the cursor in calls of chunkFrames.
	static std::vector<int16_t> play(auvra::DecoderNativeCursor* c, int frames, int chunkFrames)
	{
		const int channels = c->m_trackParams.numChannels;
		std::vector<int16_t> out(std::size_t(frames) * channels, 0);
		int done = 0;
		while (done < frames)
		{
			const int want = frames - done < chunkFrames ? frames - done : chunkFrames;
			const int got = c->Decode(out.data() + std::size_t(done) * channels, want * channels * 2);
			if (got <= 0)
				break;
			done += got / (channels * 2);
		}
		out.resize(std::size_t(done) * channels);
		return out;
	}

	auvra::StreamMemoryBuffer* stream = nullptr;
	auvra::DecoderNative* decoder = nullptr;
	std::vector<std::pair<auvra::DecoderNativeCursor*, auvra::StreamCursorInterface*>> cursors;
};

} // namespace auvratest

#endif
