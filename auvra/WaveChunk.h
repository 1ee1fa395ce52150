#ifndef AUVRA_WAVECHUNK_H
#define AUVRA_WAVECHUNK_H

#include <cstdint>

#include "auvra/DataNode.h"

namespace auvra
{

//! What the header parse of a RIFF/WAVE file found, shared by every cursor of one WAV
//! decoder. Fields that no chunk filled stay 0.
struct WaveChunk
{
	char riffId[4];
	uint32_t riffSize;
	char formType[4];
	char fmtId[4];
	uint32_t fmtSize;
	uint16_t formatTag;
	uint16_t channels;
	uint32_t sampleRate;
	uint32_t byteRate;
	uint16_t blockAlign;
	uint16_t bitsPerSample;
	char dataId[4];
	//! The size of the last data chunk met by the parse.
	uint32_t dataSize;
	char factId[4];
	uint32_t factSize;
	uint32_t factSampleCount;
	//! Data chunks in file order (owned by the decoder), null when there is none.
	DataNode* dataList;
};

} // namespace auvra

#endif
