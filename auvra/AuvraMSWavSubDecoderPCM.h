#ifndef AUVRA_AUVRAMSWAVSUBDECODERPCM_H
#define AUVRA_AUVRAMSWAVSUBDECODERPCM_H

#include "auvra/AuvraMSWavSubDecoder.h"

namespace auvra
{

//! Plain PCM (format tag 1): every data chunk in file order, back to back.
class AuvraMSWavSubDecoderPCM : public AuvraMSWavSubDecoder
{
public:
	AuvraMSWavSubDecoderPCM(StreamCursorInterface* stream, WaveChunk* chunk);

	int Decode(void* buffer, int bytes) override;
	//! The track length itself is accepted (it is the end).
	int Seek(unsigned frame) override;
	bool HasData() override;
	//! Bytes of all data chunks together.
	uint64_t GetDataSize() const;

private:
	int FrameBytes() const { return m_channels * (m_bitsPerSample / 8); }
	//! The restart of a looping track; false when it cannot go on.
	bool Restart(int delivered, int& deliveredAtRestart);
};

} // namespace auvra

#endif
