/*
 * Reads a whole WAV file into memory, walks its RIFF chunks for the format and sample data, and
 * derives the segment's length in frames. Fields are filled as chunks are found, so after a failed
 * Load they may be partly set.
 */
#include "WavSegment.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace aunwrite
{

namespace
{

uint32_t wavU32(const unsigned char* p)
{
	return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t wavU16(const unsigned char* p)
{
	return uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool WavSegment::Load(const std::string& path, std::string& error)
{
	std::ifstream in(path, std::ios::binary);
	const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
	{
		error = "not a WAV file: " + path;
		return false;
	}
	uint32_t factFrames = 0;
	bool haveFormat = false;
	bool haveData = false;
	uint16_t bits = 0;
	for (std::size_t p = 12; p + 8 <= file.size();)
	{
		const unsigned char* chunk = file.data() + p;
		const uint32_t size = wavU32(chunk + 4);
		const std::size_t body = p + 8;
		// Comparing with the bytes left avoids an overflowing sum. A chunk that runs past the end
		// stops the walk, and what was found before it decides the result.
		if (size > file.size() - body)
			break;
		if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
		{
			format = wavU16(chunk + 8);
			channels = wavU16(chunk + 10);
			sampleRate = wavU32(chunk + 12);
			blockAlign = wavU16(chunk + 20);
			bits = wavU16(chunk + 22);
			haveFormat = true;
		}
		else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4)
			factFrames = wavU32(chunk + 8);
		else if (std::memcmp(chunk, "data", 4) == 0)
		{
			data.assign(file.begin() + long(body), file.begin() + long(body + size));
			haveData = true;
		}
		// RIFF pads odd chunks to an even length: a size of 5 advances 6 bytes past the header.
		p = body + size + (size & 1);
	}
	// Ruling out zero channels and block size here protects the divisions below.
	if (!haveFormat || !haveData || channels == 0 || blockAlign == 0)
	{
		error = "no format or no data: " + path;
		return false;
	}
	if (format == 1 && bits == 16 && blockAlign == 2 * channels)
		frames = uint32_t(data.size() / blockAlign);
	else if (format == 17 && blockAlign > 4 * channels)
	{
		// Each channel has a 4-byte block header holding one sample, then two samples per byte: a
		// 256-byte mono block gives 252 * 2 + 1 = 505 frames.
		const uint32_t perBlock = (uint32_t(blockAlign) - 4 * channels) * 2 / channels + 1;
		// The fact chunk's count is preferred because the last block may be padded, which counting
		// whole blocks would include.
		frames = factFrames ? factFrames : uint32_t(data.size() / blockAlign) * perBlock;
	}
	else
	{
		error = "only 16-bit PCM and IMA ADPCM segments: " + path;
		return false;
	}
	if (frames == 0)
	{
		error = "an empty segment: " + path;
		return false;
	}
	return true;
}

} // namespace aunwrite
