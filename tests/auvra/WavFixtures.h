#ifndef KV_TESTS_AUVRA_WAVFIXTURES_H
#define KV_TESTS_AUVRA_WAVFIXTURES_H

// WAV and Ogg fixtures made at test time by sox, oggenc and Debian's python3 into the build
// tree, and a decoder opened over a file's bytes in memory.

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "AuvraFixtures.h"
#include "auvra/AuvraMemory.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderInterface.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace auvratest
{

inline std::string wavDir()
{
	const std::string dir = KV_BINARY_DIR "/auvratest/wav/";
	std::system(("mkdir -p '" + dir + "'").c_str());
	return dir;
}

//! Runs the command once for the output file (made under a temporary name and
//! renamed, so that parallel tests never see half a file); the path, or "" on failure.
inline std::string makeFixture(const std::string& name, const std::string& commandWithOut)
{
	const std::string path = wavDir() + name;
	if (::access(path.c_str(), R_OK) == 0)
		return path;
	const std::string tmp = path + ".tmp" + std::to_string(::getpid());
	std::string command = commandWithOut;
	for (std::size_t at; (at = command.find("@OUT@")) != std::string::npos;)
		command.replace(at, 5, "'" + tmp + "'");
	if (std::system(command.c_str()) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0)
		return "";
	return path;
}

//! A sox-made IMA ADPCM WAV of a 44100 Hz tone of the given channels and seconds.
inline std::string soxImaWav(int channels, double seconds)
{
	const std::string name = "ima_" + std::to_string(channels) + "_" + std::to_string(int(seconds * 1000)) + ".wav";
	return makeFixture(name, "sox -V1 -D -n -r 44100 -c " + std::to_string(channels) +
			" -e ima-adpcm -t wav @OUT@ synth " + std::to_string(seconds) + " sine 440 sine 660 gain -3");
}

//! sox's own decode of a file to signed 16-bit samples.
inline std::vector<int16_t> soxDecode(const std::string& path)
{
	const std::string out = makeFixture(path.substr(path.rfind('/') + 1) + ".s16",
		"sox -V1 '" + path + "' -e signed-integer -b 16 -t raw @OUT@");
	const std::vector<unsigned char> bytes = readFile(out);
	std::vector<int16_t> samples(bytes.size() / 2);
	for (std::size_t i = 0; i < samples.size(); ++i)
		samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
	return samples;
}

//! A decoder with one cursor over a file's bytes in memory.
class DecoderOverBytes
{
public:
	DecoderOverBytes(auvra::DecoderFactory factory, std::vector<unsigned char> bytes) : m_bytes(std::move(bytes))
	{
		auvra::StreamMemoryBufferParams params = {m_bytes.data(), int32_t(m_bytes.size()), false, false};
		stream = auvra::StreamMemoryBufferFactory(&params);
		decoder = factory(nullptr);
		streamCursor = stream ? stream->CreateNewCursor() : nullptr;
		cursor = decoder && streamCursor ? decoder->CreateNewCursor(streamCursor) : nullptr;
	}
	~DecoderOverBytes()
	{
		for (auto& extra : extras)
		{
			decoder->DestroyCursor(extra.second);
			stream->DestroyCursor(extra.first);
		}
		if (cursor)
			decoder->DestroyCursor(cursor);
		if (streamCursor)
			stream->DestroyCursor(streamCursor);
		auvra::AuvraDelete(decoder);
		auvra::AuvraDelete(stream);
	}
	//! A further cursor of the same decoder on a stream cursor of its own.
	auvra::DecoderCursorInterface* another()
	{
		auvra::StreamCursorInterface* s = stream->CreateNewCursor();
		extras.push_back({s, decoder->CreateNewCursor(s)});
		return extras.back().second;
	}
	//! Every sample the cursor gives, asked for in pieces of the given bytes.
	static std::vector<int16_t> decodeAll(auvra::DecoderCursorInterface* c, int piece = 4096)
	{
		std::vector<int16_t> all;
		std::vector<int16_t> buffer(piece / 2);
		for (int got; (got = c->Decode(buffer.data(), piece)) > 0;)
			all.insert(all.end(), buffer.begin(), buffer.begin() + got / 2);
		return all;
	}

	auvra::StreamInterface* stream = nullptr;
	auvra::DecoderInterface* decoder = nullptr;
	auvra::StreamCursorInterface* streamCursor = nullptr;
	auvra::DecoderCursorInterface* cursor = nullptr;

private:
	std::vector<unsigned char> m_bytes;
	std::vector<std::pair<auvra::StreamCursorInterface*, auvra::DecoderCursorInterface*>> extras;
};

} // namespace auvratest

#endif
