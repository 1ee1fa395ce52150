/*
 * Turns IMA ADPCM blocks into interleaved 16-bit frames, one block at a time. Decode copies frames
 * out of the block buffer and has DecodeBlock refill it when it is used up; Seek goes to the start
 * of a block, decodes it and sets the read position inside it. The count of bytes read fixes both
 * the stream offset and the first frame of the next block, so it moves in whole blocks until the
 * last. Playback ends at the track length or the end of the data, where a looping track seeks back
 * to frame 0.
 */
#include "auvra/AuvraMSWavSubDecoderIMAADPCM.h"

#include <algorithm>
#include <cstring>

#include "auvra/AuvraAlloc.h"
#include "auvra/AuvraTrace.h"
#include "auvra/StreamCursorInterface.h"

namespace auvra
{

AuvraMSWavSubDecoderIMAADPCM::AuvraMSWavSubDecoderIMAADPCM(StreamCursorInterface* stream, WaveChunk* chunk)
	: AuvraMSWavSubDecoder(stream, chunk), m_block(nullptr), m_samplesPerBlock(0), m_bytesRead(0), m_dataStart(0),
	  m_blockFrames(0), m_readPosition(0), m_raw(nullptr)
{
	for (AdpcmState& state : m_states)
		state = AdpcmState{-1, 0, 0};
	GoToNextDataChunk();
	m_dataStart = stream ? stream->Tell() : 0;
	const int channels = chunk->channels;
	const int blockAlign = chunk->blockAlign;
	// A block must hold at least the channel headers, else nothing in it decodes.
	if (channels == 0 || channels > kMaxChannels || blockAlign <= 4 * channels)
	{
		LogError("IMA ADPCM WAV of %d channels and block alignment %d refused", channels, blockAlign);
		return;
	}
	// Each coded byte holds two nibbles, so it becomes two 16-bit samples or 4 bytes of output;
	// the headers yield less, so this size is enough.
	m_block = static_cast<int16_t*>(AuvraAlloc(std::size_t(blockAlign) * 4));
	m_raw = static_cast<unsigned char*>(AuvraAlloc(std::size_t(blockAlign)));
	if (!m_block || !m_raw)
	{
		ClearTrack();
		return;
	}
	m_channels = channels;
	m_sampleRate = int32_t(chunk->sampleRate);
	m_bitsPerSample = 16;
	// The headers carry one frame and each further byte two samples: 2048 bytes in stereo give
	// (2048 - 8) * 2 / 2 + 1 = 2041 frames.
	m_samplesPerBlock = (blockAlign - 4 * channels) * 2 / channels + 1;
	if (chunk->factId[0] == 'f')
		m_trackLength = chunk->factSampleCount;
	else
	{
		// No "fact" chunk: the frames that the data chunk's blocks hold.
		const uint32_t whole = m_dataSize / uint32_t(blockAlign);
		const uint32_t rest = m_dataSize % uint32_t(blockAlign);
		// A partial block counts only its whole groups: 100 bytes in stereo give 1 + 92 / 8 * 8 =
		// 89 frames.
		const uint32_t restFrames = rest >= uint32_t(4 * channels) ? 1 + (rest - 4 * channels) / (4 * channels) * 8 : 0;
		m_trackLength = whole * uint32_t(m_samplesPerBlock) + restFrames;
	}
	m_trackLength = std::min<uint32_t>(m_trackLength, INT32_MAX);
}

AuvraMSWavSubDecoderIMAADPCM::~AuvraMSWavSubDecoderIMAADPCM()
{
	ClearTrack();
}

void AuvraMSWavSubDecoderIMAADPCM::ClearTrack()
{
	AuvraFree(m_block);
	AuvraFree(m_raw);
	m_block = nullptr;
	m_raw = nullptr;
	m_channels = 0;
	m_sampleRate = 0;
	m_bitsPerSample = 0;
	m_trackLength = 0;
}

int AuvraMSWavSubDecoderIMAADPCM::DecodeBlock()
{
	const int channels = m_channels;
	const uint32_t blockAlign = m_chunk->blockAlign;
	const uint32_t firstFrame = m_bytesRead / blockAlign * uint32_t(m_samplesPerBlock);
	const int asked = m_bytesRead < m_dataSize ? int(std::min(m_dataSize - m_bytesRead, blockAlign)) : 0;
	const int got = asked > 0 ? std::max(0, m_stream->Read(m_raw, asked)) : 0;
	// A read shorter than the request still counts the request, so that a truncated file
	// ends instead of being asked again.
	m_bytesRead += uint32_t(asked);
	if (got < 4 * channels)
		return 0;
	for (int c = 0; c < channels; ++c)
	{
		std::memcpy(&m_states[c], m_raw + 4 * c, 4);
		// The index comes from the file, and the IMA step table ends at entry 88.
		m_states[c].stepIndex = std::min<uint8_t>(m_states[c].stepIndex, 88);
		m_block[c] = m_states[c].predictor;
	}
	// Only whole sample groups that were read are decoded.
	const int groupBytes = 4 * channels;
	const int groups = (got - groupBytes) / groupBytes;
	const unsigned char* in = m_raw + groupBytes;
	for (int g = 0; g < groups; ++g)
	{
		// Frame 0 came from the headers, and a group holds 4 bytes, or 8 samples, for each channel
		// in turn. Group 1 therefore starts at frame 9.
		int16_t* frame = m_block + (1 + 8 * g) * channels;
		for (int c = 0; c < channels; ++c)
		{
			AdpcmState& state = m_states[c];
			for (int b = 0; b < 4; ++b)
			{
				const unsigned byte = *in++;
				frame[(2 * b) * channels + c] = AdpcmDecoder::DecodeNibble(state, byte & 15);
				frame[(2 * b + 1) * channels + c] = AdpcmDecoder::DecodeNibble(state, byte >> 4);
			}
		}
	}
	const uint32_t frames = uint32_t(1 + 8 * groups);
	// Cuts the padding of the last block: with 2041 frames per block and a track of 5000, the
	// third block yields at most 5000 - 4082 = 918.
	const uint32_t left = m_trackLength > firstFrame ? m_trackLength - firstFrame : 0;
	return int(std::min(frames, left));
}

int AuvraMSWavSubDecoderIMAADPCM::Decode(void* buffer, int bytes)
{
	if (!m_stream || !buffer || m_channels <= 0)
		return 0;
	const int channels = m_channels;
	const int requested = bytes / (channels * 2);
	int16_t* out = static_cast<int16_t*>(buffer);
	int delivered = 0;
	bool restarted = false;
	while (delivered < requested)
	{
		if (BlockUsedUp())
		{
			if (AllDataRead())
				m_blockFrames = 0;
			else
				m_blockFrames = DecodeBlock();
			m_readPosition = 0;
		}
		const int count = std::min(m_blockFrames - m_readPosition, requested - delivered);
		std::memcpy(out + std::size_t(delivered) * channels, m_block + std::size_t(m_readPosition) * channels,
			std::size_t(count) * channels * 2);
		m_readPosition += count;
		m_framesDelivered += uint32_t(count);
		delivered += count;
		if (m_framesDelivered >= m_trackLength || (AllDataRead() && BlockUsedUp()))
		{
			// A looping pass that delivered nothing would spin for ever.
			if (!m_loop || (restarted && count == 0) || Seek(0) != 0)
				break;
			restarted = true;
		}
		else if (count == 0 && BlockUsedUp() && m_blockFrames == 0)
			break;
	}
	return delivered * channels * 2;
}

int AuvraMSWavSubDecoderIMAADPCM::Seek(unsigned frame)
{
	if (frame >= m_trackLength || m_samplesPerBlock <= 0 || !m_stream)
		return -1;
	// Frame 3000 at 2041 frames per block is frame 959 of block 1.
	const uint32_t block = frame / uint32_t(m_samplesPerBlock);
	m_bytesRead = block * m_chunk->blockAlign;
	m_stream->Seek(int(int64_t(m_dataStart) + m_bytesRead), 0);
	m_readPosition = int32_t(frame - block * uint32_t(m_samplesPerBlock));
	m_framesDelivered = frame;
	m_blockFrames = DecodeBlock();
	// A truncated block may hold fewer frames than the target needs; the position then stops at
	// its end.
	m_readPosition = std::min(m_readPosition, m_blockFrames);
	return 0;
}

bool AuvraMSWavSubDecoderIMAADPCM::HasData()
{
	if (!m_stream)
		return false;
	const bool ended = m_framesDelivered >= m_trackLength || (AllDataRead() && BlockUsedUp());
	// Asking a looping track that has ended rewinds it, so this call may read and decode.
	if (m_loop && ended)
		Seek(0);
	return m_framesDelivered < m_trackLength && (!AllDataRead() || !BlockUsedUp());
}

} // namespace auvra
