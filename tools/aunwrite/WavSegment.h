#ifndef KV_TOOLS_AUNWRITE_WAVSEGMENT_H
#define KV_TOOLS_AUNWRITE_WAVSEGMENT_H

#include <cstdint>
#include <string>
#include <vector>

namespace aunwrite
{

//! The sample data of one WAV file (16-bit PCM or IMA ADPCM), as a music segment.
struct WavSegment
{
	//! 1 PCM, 17 IMA ADPCM.
	uint16_t format = 0;
	uint16_t channels = 0;
	uint32_t sampleRate = 0;
	//! Bytes per frame (PCM) or per ADPCM block.
	uint16_t blockAlign = 0;
	uint32_t frames = 0;
	std::vector<unsigned char> data;

	//! False, with the reason, when the file is not a WAV this writer takes.
	bool Load(const std::string& path, std::string& error);
};

} // namespace aunwrite

#endif
