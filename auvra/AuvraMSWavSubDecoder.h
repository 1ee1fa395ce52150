#ifndef AUVRA_AUVRAMSWAVSUBDECODER_H
#define AUVRA_AUVRAMSWAVSUBDECODER_H

#include <cstdint>

#include "auvra/WaveChunk.h"

namespace auvra
{

class StreamCursorInterface;

//! The sample work of one WAV cursor, by format tag. The data size of the chunk being
//! read is kept here, per cursor, so that two cursors of one file never disturb each other.
class AuvraMSWavSubDecoder
{
public:
	AuvraMSWavSubDecoder(StreamCursorInterface* stream, WaveChunk* chunk);
	virtual ~AuvraMSWavSubDecoder() {}

	//! Bytes written.
	virtual int Decode(void* buffer, int bytes) = 0;
	//! 0, or -1 when the frame is refused.
	virtual int Seek(unsigned frame) = 0;
	virtual bool HasData() = 0;

	//! Enters the next data chunk (the first one when none is current); past the last one
	//! the data size becomes 0 and no chunk is current.
	void GoToNextDataChunk();

	StreamCursorInterface* m_stream;
	WaveChunk* m_chunk;
	DataNode* m_currentNode;
	int32_t m_channels;
	int32_t m_sampleRate;
	int32_t m_bitsPerSample;
	uint32_t m_trackLength;
	uint32_t m_consumed;
	uint32_t m_framesDelivered;
	uint32_t m_dataSize;
	bool m_loop;

private:
	AuvraMSWavSubDecoder(const AuvraMSWavSubDecoder&) = delete;
	AuvraMSWavSubDecoder& operator=(const AuvraMSWavSubDecoder&) = delete;
};

} // namespace auvra

#endif
