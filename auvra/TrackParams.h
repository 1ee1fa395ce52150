#ifndef AUVRA_TRACKPARAMS_H
#define AUVRA_TRACKPARAMS_H

#include <cstdint>

namespace auvra
{

//! The shape of decoded PCM: interleaved channels per frame (below 1: nothing decodes),
//! frames per second, bits of one sample and the track's length in frames.
struct TrackParams
{
	//! The rates a source may have: a decoder refuses a header outside them, since the
	//! mixer's step and the emitters' quarter-second buffers grow with the rate.
	static constexpr int32_t kLowestRate = 1000;
	static constexpr int32_t kHighestRate = 384000;

	int32_t numChannels;
	int32_t samplingRate;
	int32_t bitsPerSample;
	int32_t numSamples;

	//! Bytes of one frame, in 64 bits so that no header can wrap it.
	int64_t FrameBytes() const { return int64_t(numChannels) * (bitsPerSample >> 3); }
	bool HasPlayableRate() const { return samplingRate >= kLowestRate && samplingRate <= kHighestRate; }
	//! Bytes of the whole track.
	int64_t TotalBytes() const { return FrameBytes() * numSamples; }
};

} // namespace auvra

#endif
