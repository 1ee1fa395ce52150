/*
 * Delivers PCM bytes from a stream unchanged, either copied or by reference. Decode fills the
 * request across the loop point, while DecodeRef returns one run that may be shorter. Both rewind
 * a looping stream as soon as it ends, and HasData does the same before it answers.
 */
#include "auvra/DecoderRawCursor.h"

#include <climits>

#include "auvra/StreamCursorInterface.h"

namespace auvra
{

DecoderRawCursor::DecoderRawCursor(DecoderInterface* decoder, StreamCursorInterface* stream, const TrackParams& params)
	: DecoderCursorInterface(decoder, stream)
{
	m_trackParams = params;
}

int DecoderRawCursor::Decode(void* buffer, int bytes)
{
	if (bytes <= 0 || !buffer || !m_streamCursor)
		return 0;
	unsigned char* out = static_cast<unsigned char*>(buffer);
	int delivered = 0;
	while (delivered < bytes)
	{
		const int got = m_streamCursor->Read(out + delivered, bytes - delivered);
		// Also ends the loop for an empty looping stream, which would otherwise rewind for ever.
		if (got <= 0)
			break;
		delivered += got;
		if (m_loop && m_streamCursor->EndOfStream() && m_streamCursor->Seek(0, 0) != 0)
			break;
	}
	return delivered;
}

int DecoderRawCursor::DecodeRef(void*& buffer, int bytes)
{
	if (!m_streamCursor || !m_streamCursor->AllowBufferReference())
		return Decode(buffer, bytes);
	unsigned char* pointer = static_cast<unsigned char*>(buffer);
	const int got = m_streamCursor->ReadRef(pointer, bytes);
	buffer = pointer;
	if (m_loop && m_streamCursor->EndOfStream())
		m_streamCursor->Seek(0, 0);
	return got;
}

bool DecoderRawCursor::HasData()
{
	if (!m_streamCursor)
		return false;
	if (m_loop && m_streamCursor->EndOfStream())
		Seek(0);
	return !m_streamCursor->EndOfStream();
}

int DecoderRawCursor::Seek(unsigned frame)
{
	if (frame > unsigned(m_trackParams.numSamples))
		return -1;
	// Frame 1000 of 16-bit stereo is byte 4000. The product is formed in 64 bits because the
	// stream takes an int offset, and larger ones are refused.
	const int64_t offset = int64_t(frame) * m_trackParams.FrameBytes();
	if (!m_streamCursor || offset > INT_MAX)
		return -1;
	m_streamCursor->Seek(int(offset), 0);
	return 0;
}

bool DecoderRawCursor::AllowBufferReference()
{
	return m_streamCursor && m_streamCursor->AllowBufferReference();
}

} // namespace auvra
