#ifndef AUVRA_AUVRAMSWAVSUBDECODERIMAADPCM_H
#define AUVRA_AUVRAMSWAVSUBDECODERIMAADPCM_H

#include "auvra/AdpcmDecoder.h"
#include "auvra/AuvraMSWavSubDecoder.h"

namespace auvra
{

//! IMA ADPCM (format tag 17) of the first data chunk, decoded a whole block at a time
//! into signed 16-bit frames. Up to 8 channels.
class AuvraMSWavSubDecoderIMAADPCM : public AuvraMSWavSubDecoder
{
public:
	static const int kMaxChannels = 8;

	AuvraMSWavSubDecoderIMAADPCM(StreamCursorInterface* stream, WaveChunk* chunk);
	~AuvraMSWavSubDecoderIMAADPCM() override;

	int Decode(void* buffer, int bytes) override;
	//! Frames below the track length only.
	int Seek(unsigned frame) override;
	bool HasData() override;

	int SamplesPerBlock() const { return m_samplesPerBlock; }

private:
	//! Reads and decodes the next block into the block buffer; the frames it yields.
	int DecodeBlock();
	bool BlockUsedUp() const { return m_readPosition >= m_blockFrames; }
	bool AllDataRead() const { return m_bytesRead >= m_dataSize; }
	void ClearTrack();

	AdpcmState m_states[kMaxChannels];
	int16_t* m_block;
	int32_t m_samplesPerBlock;
	uint32_t m_bytesRead;
	int32_t m_dataStart;
	int32_t m_blockFrames;
	int32_t m_readPosition;
	unsigned char* m_raw;
};

} // namespace auvra

#endif
