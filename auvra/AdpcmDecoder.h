#ifndef AUVRA_ADPCMDECODER_H
#define AUVRA_ADPCMDECODER_H

#include <cstdint>

namespace auvra
{

//! One channel's IMA ADPCM state, laid out as the 4 header bytes of a block's channel.
struct AdpcmState
{
	int16_t predictor;
	uint8_t stepIndex;
	uint8_t reserved;
};
static_assert(sizeof(AdpcmState) == 4, "an ADPCM channel header is 4 bytes");

//! The IMA ADPCM tables and the rule that turns one 4-bit code into a sample.
class AdpcmDecoder
{
public:
	static const int16_t cAdpcmStepSizeTable[89];
	static const int8_t cAdpcmIndexTable[16];

	//! Decodes one code, updating the state; the new predictor is the sample.
	static int16_t DecodeNibble(AdpcmState& state, unsigned code)
	{
		const int step = cAdpcmStepSizeTable[state.stepIndex];
		int difference = step >> 3;
		if (code & 4)
			difference += step;
		if (code & 2)
			difference += step >> 1;
		if (code & 1)
			difference += step >> 2;
		int predictor = state.predictor + ((code & 8) ? -difference : difference);
		predictor = predictor < -32768 ? -32768 : (predictor > 32767 ? 32767 : predictor);
		int index = state.stepIndex + cAdpcmIndexTable[code & 15];
		index = index < 0 ? 0 : (index > 88 ? 88 : index);
		state.predictor = int16_t(predictor);
		state.stepIndex = uint8_t(index);
		return state.predictor;
	}
};

} // namespace auvra

#endif
