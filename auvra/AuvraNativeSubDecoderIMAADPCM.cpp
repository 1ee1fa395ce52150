/*
 * Decodes segments of IMA ADPCM blocks into 16-bit frames, one whole block at a time.
 * DecodeSegment copies frames out of the segment's buffer and calls DecodeBlock when the read
 * offset reaches the frames held. The reposition flag says that a buffer no longer matches its
 * segment's frame position; the next read then decodes the enclosing block again and skips into
 * it. Emulation moves the same counters without decoding samples, so it ends by setting that flag
 * on the segments still playing.
 */
#include "auvra/AuvraNativeSubDecoderIMAADPCM.h"

#include <cstring>

#include "auvra/DecoderNative.h"
#include "auvra/NativeSubDecoderState.h"
#include "auvra/StreamCursorInterface.h"

namespace auvra
{

namespace
{

int32_t nativeImaMin(int32_t a, int32_t b)
{
	return a < b ? a : b;
}

} // namespace

AuvraNativeSubDecoderIMAADPCM::AuvraNativeSubDecoderIMAADPCM(StreamCursorInterface* stream,
	const DecoderNative& tables, NativePlaylistsManager& playlists)
	: AuvraNativeSubDecoder(stream, tables, playlists), m_samplesPerBlock(0), m_buffers{nullptr, nullptr, nullptr},
	  m_held{0, 0, 0}, m_readOffset{0, 0, 0}, m_inUse{false, false, false}, m_readBuffer(nullptr), m_states()
{
	// A format that fails this test leaves the samples per block at 0, on which DecodeSegment and
	// SeekSegment give up before dividing by it.
	const int32_t k = m_channels;
	const int32_t b = m_blockSize;
	// A block holds a 4-byte header per channel, then whole 4-byte strides per channel.
	if (k < 1 || k > kMaxChannels || b <= 4 * k || (b - 4 * k) % (4 * k) != 0)
	{
		MakeUnusable();
		return;
	}
	// Each channel gets one frame from its header and two from each data byte: a 36-byte mono
	// block gives 32 * 2 + 1 = 65 frames. These take 130 bytes as 16-bit samples and fit the 4 *
	// 36 = 144 allocated.
	m_samplesPerBlock = ((b - 4 * k) * 2) / k + 1;
	for (int16_t*& buffer : m_buffers)
	{
		buffer = static_cast<int16_t*>(AuvraAlloc(std::size_t(4 * b)));
		if (!buffer)
			MakeUnusable();
	}
	m_readBuffer = static_cast<unsigned char*>(AuvraAlloc(std::size_t(b)));
	if (!m_readBuffer)
		MakeUnusable();
}

AuvraNativeSubDecoderIMAADPCM::~AuvraNativeSubDecoderIMAADPCM()
{
	for (int16_t* buffer : m_buffers)
		AuvraFree(buffer);
	AuvraFree(m_readBuffer);
}

int32_t AuvraNativeSubDecoderIMAADPCM::BlockFrames(int32_t bytes) const
{
	const int32_t header = 4 * m_channels;
	if (header < 4 || bytes < header)
		return 0;
	// Rounds a cut-off stride up to a whole one: 30 mono bytes are a header and 26 data bytes, (26
	// + 3) / 4 = 7 strides, so 57 frames.
	return (bytes - header + header - 1) / header * 8 + 1;
}

int32_t AuvraNativeSubDecoderIMAADPCM::GetBytePositionFromSampleOffset(int32_t frame) const
{
	return m_samplesPerBlock > 0 ? frame / m_samplesPerBlock * m_blockSize : 0;
}

int32_t AuvraNativeSubDecoderIMAADPCM::GetDecodingBuffer()
{
	for (int32_t i = 0; i < kBufferCount; ++i)
		if (!m_inUse[i])
		{
			m_inUse[i] = true;
			m_held[i] = m_readOffset[i] = 0;
			return i;
		}
	return -1;
}

void AuvraNativeSubDecoderIMAADPCM::ReleaseDecodingBuffer(int32_t index)
{
	if (index < 0 || index >= kBufferCount)
		return;
	m_inUse[index] = false;
	m_held[index] = m_readOffset[index] = 0;
}

bool AuvraNativeSubDecoderIMAADPCM::EnsureBuffer(SegmentState& s)
{
	if (s.decodingBuffer < 0)
	{
		// A newly claimed buffer holds no frames of this segment, so the next read must decode the
		// block around its frame position.
		s.decodingBuffer = GetDecodingBuffer();
		s.reposition = true;
	}
	return s.decodingBuffer >= 0;
}

void AuvraNativeSubDecoderIMAADPCM::OnNewCurrentSegment(bool)
{
	EnsureBuffer(m_pos.current);
	m_pos.current.reposition = true;
}

int32_t AuvraNativeSubDecoderIMAADPCM::DecodeBlock(SegmentState& s, bool emulate)
{
	const AudioSegment& segment = m_tables.m_segments[std::size_t(s.segment)];
	const int64_t left = int64_t(segment.dataSize) - s.bytePosition;
	const int32_t wanted = int32_t(left < m_blockSize ? (left > 0 ? left : 0) : m_blockSize);
	int32_t got = wanted;
	if (!emulate)
	{
		PositionStream(s);
		got = wanted > 0 && m_stream ? m_stream->Read(m_readBuffer, wanted) : 0;
		got = got > 0 ? got : 0;
		// The zeros stand in for bytes a short read did not deliver, so that a partial stride does
		// not decode leftovers of the previous block.
		std::memset(m_readBuffer + got, 0, std::size_t(m_blockSize - got));
	}
	s.bytePosition += got;
	int32_t frames = BlockFrames(got);
	if (!emulate && frames > 0)
	{
		const int k = m_channels;
		int16_t* out = m_buffers[s.decodingBuffer];
		for (int c = 0; c < k; ++c)
		{
			const unsigned char* h = m_readBuffer + 4 * c;
			// The header's predictor is itself the block's first frame; the step index is held to
			// 88, the last entry of the IMA step table.
			m_states[c].predictor = int16_t(h[0] | h[1] << 8);
			m_states[c].stepIndex = uint8_t(h[2] > 88 ? 88 : h[2]);
			out[c] = m_states[c].predictor;
		}
		const int strides = (frames - 1) / 8;
		for (int st = 0; st < strides; ++st)
			for (int c = 0; c < k; ++c)
			{
				// Channels take turns with four bytes each, low nibble first, while the output is
				// interleaved by frame. In stereo, the second stride of channel 1 starts at byte
				// 20 and its first sample goes to index 19.
				const unsigned char* g = m_readBuffer + 4 * k * (st + 1) + 4 * c;
				const uint32_t v = g[0] | uint32_t(g[1]) << 8 | uint32_t(g[2]) << 16 | uint32_t(g[3]) << 24;
				for (int i = 0; i < 8; ++i)
					out[(1 + st * 8 + i) * k + c] = AdpcmDecoder::DecodeNibble(m_states[c], (v >> (4 * i)) & 15);
			}
	}
	// The cut is right only while the frame position is that of the block's first frame.
	const int32_t length = SegmentLength(s);
	if (int64_t(s.framePosition) + frames > length)
		frames = length - s.framePosition > 0 ? length - s.framePosition : 0;
	return frames;
}

void AuvraNativeSubDecoderIMAADPCM::SetDecodingBufferToSegmentPosition(SegmentState& s, bool emulate)
{
	const int32_t p = s.framePosition;
	const int32_t blockStart = p / m_samplesPerBlock * m_samplesPerBlock;
	const int b = s.decodingBuffer;
	// Moved to the block start for DecodeBlock's cut and put back afterwards. With 65-frame
	// blocks, frame 100 decodes from frame 65 and reads on at offset 35.
	s.framePosition = blockStart;
	s.bytePosition = GetBytePositionFromSampleOffset(p);
	m_held[b] = DecodeBlock(s, emulate);
	m_readOffset[b] = p - blockStart;
	s.framePosition = p;
}

int AuvraNativeSubDecoderIMAADPCM::DecodeSegment(int16_t* out, int bytes, SegmentState& s)
{
	if (m_samplesPerBlock < 1 || s.segment < 0 || !EnsureBuffer(s))
	{
		s.life = SEGMENT_FINISHED;
		return 0;
	}
	const bool emulate = out == nullptr;
	const int k = m_channels;
	int32_t wanted = bytes / FrameBytes();
	int32_t written = 0;
	int idlePassEnds = 0;
	for (;;)
	{
		// Tested before the wanted count, so that a pass ending exactly with the output runs its
		// pass end in this call, not the next.
		if (s.framePosition > s.endFrame)
		{
			if (!EndPass(s, idlePassEnds))
				break;
			continue;
		}
		if (wanted <= 0)
			break;
		if (!EnsureBuffer(s))
		{
			s.life = SEGMENT_FINISHED;
			break;
		}
		if (s.reposition)
		{
			SetDecodingBufferToSegmentPosition(s, emulate);
			s.reposition = false;
		}
		const int b = s.decodingBuffer;
		if (m_readOffset[b] >= m_held[b])
		{
			m_held[b] = DecodeBlock(s, emulate);
			m_readOffset[b] = 0;
		}
		if (m_held[b] == 0)
		{
			s.life = SEGMENT_FINISHED;
			break;
		}
		// At least one frame: the position is within the pass and the buffer holds more.
		int32_t n = wanted;
		n = nativeImaMin(n, s.endFrame - s.framePosition + 1);
		n = nativeImaMin(n, m_held[b] - m_readOffset[b]);
		if (out)
			std::memcpy(out + std::size_t(written) * k, m_buffers[b] + std::size_t(m_readOffset[b]) * k,
				std::size_t(n) * k * 2);
		m_readOffset[b] += n;
		s.framePosition += n;
		written += n;
		wanted -= n;
		idlePassEnds = 0;
	}
	// A dying segment gets a single read, however few frames it gave.
	if (s.role == SEGMENT_ROLE_DYING)
		s.life = SEGMENT_FINISHED;
	return written * FrameBytes();
}

int AuvraNativeSubDecoderIMAADPCM::SeekSegment(int32_t frame, SegmentState& s)
{
	if (frame < 0)
		frame = s.loopStart;
	if (frame > SegmentLength(s) || s.segment < 0 || m_samplesPerBlock < 1 || !EnsureBuffer(s))
		return -1;
	const int32_t blockStart = frame / m_samplesPerBlock * m_samplesPerBlock;
	s.bytePosition = GetBytePositionFromSampleOffset(frame);
	if (!m_emulating)
	{
		const int64_t target =
			int64_t(m_dataOffset) + m_tables.m_segments[std::size_t(s.segment)].dataOffset + s.bytePosition;
		const int result = !m_stream || target > 0x7FFFFFFF ? -1 : m_stream->Seek(int(target), 0);
		if (result != 0)
			return result;
	}
	const int b = s.decodingBuffer;
	s.framePosition = blockStart;
	m_held[b] = DecodeBlock(s, m_emulating);
	m_readOffset[b] = frame - blockStart;
	s.framePosition = frame;
	s.reposition = false;
	return 0;
}

void AuvraNativeSubDecoderIMAADPCM::MarkPlayingForReposition()
{
	SegmentState* slots[3] = {&m_pos.dying, &m_pos.old, &m_pos.current};
	for (SegmentState* s : slots)
		if (s->life == SEGMENT_LOOPING || s->life == SEGMENT_PLAYING_OUT)
			s->reposition = true;
}

void AuvraNativeSubDecoderIMAADPCM::AfterEmulation()
{
	MarkPlayingForReposition();
}

void AuvraNativeSubDecoderIMAADPCM::Reset()
{
	for (int i = 0; i < kBufferCount; ++i)
		ReleaseDecodingBuffer(i);
	AuvraNativeSubDecoder::Reset();
}

void AuvraNativeSubDecoderIMAADPCM::GetState(NativeSubDecoderState* snapshot)
{
	AuvraNativeSubDecoder::GetState(snapshot);
	for (int i = 0; i < kBufferCount; ++i)
		snapshot->m_buffersInUse[i] = m_inUse[i];
}

void AuvraNativeSubDecoderIMAADPCM::SetState(const NativeSubDecoderState* snapshot)
{
	// The base call comes first because the marking below goes by the restored segments. Only the
	// claims on the buffers are restored here, not their samples, so the counters are cleared and
	// the playing segments decode their blocks anew.
	AuvraNativeSubDecoder::SetState(snapshot);
	for (int i = 0; i < kBufferCount; ++i)
	{
		m_inUse[i] = snapshot->m_buffersInUse[i];
		m_held[i] = m_readOffset[i] = 0;
	}
	MarkPlayingForReposition();
}

} // namespace auvra
