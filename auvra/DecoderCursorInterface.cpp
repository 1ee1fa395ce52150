/*
 * Gives a concrete cursor its defaults: DecodeRef fills the caller's own buffer through Decode,
 * Reset goes through the derived Seek, and a rewind limit of 0 goes with a Rewind that does
 * nothing.
 */
#include "auvra/DecoderCursorInterface.h"

namespace auvra
{

DecoderCursorInterface::DecoderCursorInterface(DecoderInterface* decoder, StreamCursorInterface* stream)
	: m_trackParams{0, 0, 0, 0}, m_decoder(decoder), m_streamCursor(stream), m_loop(false)
{
}

DecoderCursorInterface::~DecoderCursorInterface()
{
}

void DecoderCursorInterface::Init()
{
}

void DecoderCursorInterface::Shutdown()
{
}

int DecoderCursorInterface::DecodeRef(void*& buffer, int bytes)
{
	// Decode gets the pointer by value, so the caller's buffer pointer stays unchanged.
	return Decode(buffer, bytes);
}

int DecoderCursorInterface::Reset()
{
	return Seek(0);
}

int DecoderCursorInterface::GetRewindLimit()
{
	return 0;
}

void DecoderCursorInterface::Rewind(int)
{
}

void DecoderCursorInterface::SetLoop(bool loop)
{
	m_loop = loop;
}

StreamCursorInterface* DecoderCursorInterface::GetStreamCursor()
{
	return m_streamCursor;
}

bool DecoderCursorInterface::AllowBufferReference()
{
	return false;
}

} // namespace auvra
