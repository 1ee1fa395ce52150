#ifndef AUVRA_DECODERMSWAV_H
#define AUVRA_DECODERMSWAV_H

#include "auvra/DecoderInterface.h"
#include "auvra/WaveChunk.h"

namespace auvra
{

//! Decoder type 1: RIFF/WAVE files of PCM or IMA ADPCM. The first cursor parses the
//! header; later cursors reuse what it found.
class DecoderMSWav : public DecoderInterface
{
public:
	DecoderMSWav();
	~DecoderMSWav() override;

	DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
	void DestroyCursor(DecoderCursorInterface* cursor) override;
	int GetType() override { return 1; }
	void* GetParam() override { return nullptr; }

	//! The parsed header, parsing it from the stream on first call; null when it does not parse.
	WaveChunk* Header(StreamCursorInterface* stream);

	//! Fills the record from the stream's chunks; the stream's position is kept.
	static bool ParseFile(StreamCursorInterface* stream, WaveChunk& chunk);

private:
	WaveChunk m_chunk;
	bool m_parsePending;
	bool m_parsed;
};

//! Factory of decoder type 1 (the parameter is not used).
DecoderInterface* DecoderMSWavFactory(void* param);

} // namespace auvra

#endif
