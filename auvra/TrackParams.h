#ifndef AUVRA_TRACKPARAMS_H
#define AUVRA_TRACKPARAMS_H

#include <cstdint>

namespace auvra
{

//! The shape of decoded PCM: interleaved channels per frame (below 1: nothing decodes),
//! frames per second, bits of one sample and the track's length in frames.
struct TrackParams
{
	int32_t numChannels;
	int32_t samplingRate;
	int32_t bitsPerSample;
	int32_t numSamples;

	//! Bytes of one frame, in 64 bits so that no header can wrap it.
	int64_t FrameBytes() const { return int64_t(numChannels) * (bitsPerSample >> 3); }
	//! Bytes of the whole track.
	int64_t TotalBytes() const { return FrameBytes() * numSamples; }
};

} // namespace auvra

#endif
