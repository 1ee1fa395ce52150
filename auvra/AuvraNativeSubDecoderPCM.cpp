/*
 * Reads 16-bit PCM segments straight from the stream into the output, with no decoding buffer.
 * While reading, the byte position leads: each read or skip advances it, and the frame position is
 * derived from it. Emulation moves the stream by relative seeks instead of reading.
 */
#include "auvra/AuvraNativeSubDecoderPCM.h"

#include "auvra/DecoderNative.h"
#include "auvra/StreamCursorInterface.h"

namespace auvra
{

AuvraNativeSubDecoderPCM::AuvraNativeSubDecoderPCM(StreamCursorInterface* stream, const DecoderNative& tables,
	NativePlaylistsManager& playlists)
	: AuvraNativeSubDecoder(stream, tables, playlists)
{
	if (m_channels < 1 || m_channels > 8 || m_blockSize != FrameBytes())
		MakeUnusable();
}

int32_t AuvraNativeSubDecoderPCM::GetBytePositionFromSampleOffset(int32_t frame) const
{
	return frame * m_blockSize;
}

int AuvraNativeSubDecoderPCM::ReadOrSkip(int16_t* out, int bytes)
{
	if (bytes <= 0 || !m_stream)
		return 0;
	if (out)
		return m_stream->Read(reinterpret_cast<unsigned char*>(out), bytes);
	return m_stream->Seek(bytes, 1) == 0 ? bytes : 0;
}

int AuvraNativeSubDecoderPCM::DecodeSegment(int16_t* out, int bytes, SegmentState& s)
{
	if (m_blockSize < 1 || s.segment < 0)
		return 0;
	PositionStream(s);
	int done = 0;
	int idlePassEnds = 0;
	for (;;)
	{
		if (s.framePosition > s.endFrame)
		{
			if (!EndPass(s, idlePassEnds))
				break;
			// The pass end may have moved the segment to another position, which the stream must
			// follow before the next read.
			PositionStream(s);
			continue;
		}
		if (done >= bytes)
			break;
		// The end frame is played too: with 4-byte frames, end frame 99 and byte position 392, 100
		// * 4 - 392 = 8 bytes remain.
		const int64_t toPassEnd = int64_t(s.endFrame + 1) * m_blockSize - s.bytePosition;
		const int rest = bytes - done;
		const int got = ReadOrSkip(out ? out + done / 2 : nullptr, toPassEnd < rest ? int(toPassEnd) : rest);
		if (got <= 0)
		{
			s.life = SEGMENT_FINISHED;
			break;
		}
		s.bytePosition += got;
		done += got;
		s.framePosition = s.bytePosition / m_blockSize;
		idlePassEnds = 0;
	}
	if (s.role == SEGMENT_ROLE_DYING)
		s.life = SEGMENT_FINISHED;
	// Data that stops inside a frame leaves a partial one, which is not counted.
	return done - done % FrameBytes();
}

int AuvraNativeSubDecoderPCM::SeekSegment(int32_t frame, SegmentState& s)
{
	if (frame < 0)
		frame = s.loopStart;
	if (frame > SegmentLength(s) || !m_stream || s.segment < 0)
		return -1;
	const int64_t target = int64_t(m_dataOffset) + m_tables.m_segments[std::size_t(s.segment)].dataOffset +
		int64_t(frame) * m_blockSize;
	const int result = target > 0x7FFFFFFF ? -1 : m_stream->Seek(int(target), 0);
	// A failed seek leaves the segment's position as it was.
	if (result == 0)
	{
		s.framePosition = frame;
		s.bytePosition = frame * m_blockSize;
	}
	return result;
}

} // namespace auvra
