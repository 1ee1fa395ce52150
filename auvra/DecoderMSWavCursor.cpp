/*
 * Joins one stream to the decoder's shared header and passes the sample work to a sub-decoder, PCM
 * for format tag 1 and IMA ADPCM for 17. The constructor fetches the header, checks it and copies
 * the sub-decoder's format into the track parameters. If a step fails the sub-decoder stays null,
 * and the calls then report no data, or -1 for a seek.
 */
#include "auvra/DecoderMSWavCursor.h"

#include <cstring>

#include "auvra/AuvraMSWavSubDecoderIMAADPCM.h"
#include "auvra/AuvraMSWavSubDecoderPCM.h"
#include "auvra/AuvraMemory.h"
#include "auvra/AuvraTrace.h"
#include "auvra/DecoderMSWav.h"

namespace auvra
{

namespace
{

AuvraMSWavSubDecoder* CreateSubDecoder(StreamCursorInterface* stream, WaveChunk* chunk)
{
	if (std::memcmp(chunk->riffId, "RIFF", 4) != 0 || std::memcmp(chunk->formType, "WAVE", 4) != 0)
	{
		LogError("not a RIFF/WAVE file");
		return nullptr;
	}
	if (chunk->formatTag == 1)
	{
		// A frame of no bytes has no position to count.
		if (chunk->channels == 0 || chunk->bitsPerSample < 8)
		{
			LogError("PCM WAV of %u channels of %u bits refused", chunk->channels, chunk->bitsPerSample);
			return nullptr;
		}
		// Decoding cuts each request to whole blocks and seeking counts blocks as frames: a
		// block wider than the emitter's chunk would decode nothing for ever.
		const unsigned frameBytes = chunk->channels * (chunk->bitsPerSample / 8u);
		// 16-bit stereo needs blocks of 2 * (16 / 8) = 4 bytes. The division rounds down, so
		// 12-bit mono counts as 1 byte and is refused when its blocks have 2.
		if (chunk->blockAlign != frameBytes)
		{
			LogError("PCM WAV block alignment of %u bytes for frames of %u refused", chunk->blockAlign, frameBytes);
			return nullptr;
		}
		return AuvraNew<AuvraMSWavSubDecoderPCM>(stream, chunk);
	}
	if (chunk->formatTag == 17)
		return AuvraNew<AuvraMSWavSubDecoderIMAADPCM>(stream, chunk);
	LogError("WAV format tag %u is not decoded", chunk->formatTag);
	return nullptr;
}

} // namespace

DecoderMSWavCursor::DecoderMSWavCursor(DecoderMSWav* decoder, StreamCursorInterface* stream)
	: DecoderCursorInterface(decoder, stream), m_chunk(nullptr), m_subDecoder(nullptr)
{
	m_chunk = decoder->Header(stream);
	if (!m_chunk)
		return;
	m_subDecoder = CreateSubDecoder(stream, m_chunk);
	if (!m_subDecoder)
		return;
	m_trackParams.numChannels = m_subDecoder->m_channels;
	m_trackParams.samplingRate = m_subDecoder->m_sampleRate;
	m_trackParams.bitsPerSample = m_subDecoder->m_bitsPerSample;
	m_trackParams.numSamples = int32_t(m_subDecoder->m_trackLength);
}

DecoderMSWavCursor::~DecoderMSWavCursor()
{
	// The cursor owns just the sub-decoder; the chunk record belongs to the decoder.
	AuvraDelete(m_subDecoder);
}

int DecoderMSWavCursor::Decode(void* buffer, int bytes)
{
	return m_subDecoder ? m_subDecoder->Decode(buffer, bytes) : 0;
}

bool DecoderMSWavCursor::HasData()
{
	return m_subDecoder && m_subDecoder->HasData();
}

int DecoderMSWavCursor::Seek(unsigned frame)
{
	return m_subDecoder ? m_subDecoder->Seek(frame) : -1;
}

void DecoderMSWavCursor::SetLoop(bool loop)
{
	// The sub-decoder's flag is the one set; the inherited m_loop is left as it was.
	if (m_subDecoder)
		m_subDecoder->m_loop = loop;
}

} // namespace auvra
