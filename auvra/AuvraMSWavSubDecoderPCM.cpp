/*
 * Copies PCM bytes straight from the stream, joining the data chunks into one run of frames. The
 * constructor sums the chunks for the track length and enters the first; Decode reads up to the
 * end of a chunk and moves on, and Seek walks the chunks from the start. The count of delivered
 * frames decides when the track ends or loops.
 */
#include "auvra/AuvraMSWavSubDecoderPCM.h"

#include <algorithm>

#include "auvra/StreamCursorInterface.h"

namespace auvra
{

AuvraMSWavSubDecoderPCM::AuvraMSWavSubDecoderPCM(StreamCursorInterface* stream, WaveChunk* chunk)
	: AuvraMSWavSubDecoder(stream, chunk)
{
	m_channels = chunk->channels;
	m_sampleRate = int32_t(chunk->sampleRate);
	m_bitsPerSample = chunk->bitsPerSample;
	const int frameBytes = FrameBytes();
	const uint64_t frames = frameBytes > 0 ? GetDataSize() / uint64_t(frameBytes) : 0;
	m_trackLength = uint32_t(std::min<uint64_t>(frames, INT32_MAX));
	GoToNextDataChunk();
}

uint64_t AuvraMSWavSubDecoderPCM::GetDataSize() const
{
	uint64_t total = 0;
	for (const DataNode* node = m_chunk->dataList; node; node = node->next)
		total += node->size;
	return total;
}

// The first restart within a Decode call passes the progress test because the caller starts the
// mark at -1.
bool AuvraMSWavSubDecoderPCM::Restart(int delivered, int& deliveredAtRestart)
{
	// A pass over the whole track that delivered nothing would spin for ever.
	if (!m_loop || delivered == deliveredAtRestart || Seek(0) != 0)
		return false;
	deliveredAtRestart = delivered;
	return true;
}

int AuvraMSWavSubDecoderPCM::Decode(void* buffer, int bytes)
{
	const int frameBytes = FrameBytes();
	if (!m_stream || !buffer || frameBytes <= 0 || m_chunk->blockAlign == 0 || bytes <= 0)
		return 0;
	if (m_framesDelivered >= m_trackLength && !m_loop)
		return 0;
	if (m_consumed >= m_dataSize && m_currentNode)
		GoToNextDataChunk();
	// Only whole blocks are read: with a block alignment of 4, a request for 1003 bytes becomes
	// 1000.
	bytes -= bytes % m_chunk->blockAlign;
	unsigned char* out = static_cast<unsigned char*>(buffer);
	int delivered = 0;
	int deliveredAtRestart = -1;
	while (delivered < bytes)
	{
		if (!m_currentNode)
			return delivered;
		const uint32_t want = uint32_t(bytes - delivered);
		const uint32_t left = m_dataSize - m_consumed;
		const bool toChunkEnd = want >= left;
		const int asked = int(toChunkEnd ? left : want);
		const int got = asked > 0 ? std::max(0, m_stream->Read(out + delivered, asked)) : 0;
		delivered += got;
		m_consumed += uint32_t(got);
		m_framesDelivered += uint32_t(got / frameBytes);
		// A short read means the file ends inside the chunk: the chunk ends there too.
		if (got < asked)
			m_dataSize = m_consumed;
		else if (!toChunkEnd)
		{
			if (m_framesDelivered >= m_trackLength && !Restart(delivered, deliveredAtRestart))
				return delivered;
			continue;
		}
		if (m_framesDelivered < m_trackLength)
		{
			GoToNextDataChunk();
			if (m_currentNode)
				continue;
			if (!m_loop)
			{
				// The chunks ran out before the promised length, so the count is moved to the end
				// and HasData turns false.
				m_framesDelivered = m_trackLength;
				return delivered;
			}
		}
		if (!Restart(delivered, deliveredAtRestart))
			return delivered;
	}
	return delivered;
}

int AuvraMSWavSubDecoderPCM::Seek(unsigned frame)
{
	if (frame > m_trackLength)
		return -1;
	m_framesDelivered = 0;
	m_currentNode = nullptr;
	GoToNextDataChunk();
	if (frame == 0 || !m_currentNode)
		return 0;
	const uint32_t blockAlign = m_chunk->blockAlign;
	uint32_t target = frame;
	while (target > 0 && m_currentNode)
	{
		const uint32_t frames = m_dataSize / blockAlign;
		// With chunks of 100 and 50 frames, frame 120 passes the first chunk and lands 20 frames
		// into the second. The seek is relative because GoToNextDataChunk has just placed the
		// stream at the chunk's first sample.
		if (target < frames)
		{
			m_stream->Seek(int(blockAlign * target), 1);
			m_consumed = blockAlign * target;
			m_framesDelivered += target;
			return 0;
		}
		m_framesDelivered += frames;
		target -= frames;
		GoToNextDataChunk();
	}
	return 0;
}

bool AuvraMSWavSubDecoderPCM::HasData()
{
	if (!m_stream)
		return false;
	if (m_loop && m_framesDelivered >= m_trackLength)
		Seek(0);
	return m_framesDelivered < m_trackLength;
}

} // namespace auvra
