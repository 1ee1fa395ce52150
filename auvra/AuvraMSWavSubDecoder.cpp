/*
 * Steps through a WAV file's linked data chunks for one stream cursor, resetting the byte counters
 * that a decoder reads against.
 */
#include "auvra/AuvraMSWavSubDecoder.h"

#include "auvra/StreamCursorInterface.h"

namespace auvra
{

AuvraMSWavSubDecoder::AuvraMSWavSubDecoder(StreamCursorInterface* stream, WaveChunk* chunk)
	: m_stream(stream), m_chunk(chunk), m_currentNode(nullptr), m_channels(0), m_sampleRate(0), m_bitsPerSample(0),
	  m_trackLength(0), m_consumed(0), m_framesDelivered(0), m_dataSize(0), m_loop(false)
{
}

void AuvraMSWavSubDecoder::GoToNextDataChunk()
{
	if (!m_chunk || !m_stream)
		return;
	DataNode* node = m_currentNode ? m_currentNode->next : m_chunk->dataList;
	if (!node)
	{
		m_dataSize = 0;
		m_currentNode = nullptr;
		return;
	}
	m_currentNode = node;
	// The 8 bytes skipped are the chunk's RIFF header, its id and its size.
	m_stream->Seek(node->position + 8, 0);
	m_dataSize = node->size;
	m_consumed = 0;
}

} // namespace auvra
