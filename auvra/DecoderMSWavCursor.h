#ifndef AUVRA_DECODERMSWAVCURSOR_H
#define AUVRA_DECODERMSWAVCURSOR_H

#include "auvra/DecoderCursorInterface.h"

namespace auvra
{

class AuvraMSWavSubDecoder;
class DecoderMSWav;
struct WaveChunk;

//! One reader of a WAV file; the sample work is its sub-decoder's, chosen by the format
//! tag. A file it cannot decode leaves all track values 0.
class DecoderMSWavCursor : public DecoderCursorInterface
{
public:
	DecoderMSWavCursor(DecoderMSWav* decoder, StreamCursorInterface* stream);
	~DecoderMSWavCursor() override;

	int Decode(void* buffer, int bytes) override;
	bool HasData() override;
	int Seek(unsigned frame) override;
	void SetLoop(bool loop) override;

	AuvraMSWavSubDecoder* GetSubDecoder() { return m_subDecoder; }

private:
	WaveChunk* m_chunk;
	AuvraMSWavSubDecoder* m_subDecoder;
};

} // namespace auvra

#endif
