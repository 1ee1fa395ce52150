/*
 * Reads a memory stream by copying bytes out or by lending a pointer into them; both ways share
 * the clamp in Available and advance the same position.
 */
#include "auvra/StreamMemoryBufferCursor.h"

#include <cstring>

#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamSeek.h"

namespace auvra
{

StreamMemoryBufferCursor::StreamMemoryBufferCursor(StreamMemoryBuffer* stream) : m_stream(stream), m_position(0)
{
}

// With 100 bytes and the position at 90, a request for 32 gives 10; at the end it gives 0.
int StreamMemoryBufferCursor::Available(int bytes) const
{
	const int left = m_stream->Size() - m_position;
	return bytes < left ? bytes : left;
}

int StreamMemoryBufferCursor::Read(unsigned char* destination, int bytes)
{
	if (!destination || !m_stream || !m_stream->GetData() || bytes <= 0)
		return 0;
	const int n = Available(bytes);
	if (n <= 0)
		return 0;
	std::memcpy(destination, m_stream->GetData() + m_position, std::size_t(n));
	m_position += n;
	return n;
}

int StreamMemoryBufferCursor::ReadRef(unsigned char*& pointer, int bytes)
{
	if (!m_stream || !m_stream->GetData() || bytes < 1)
		return 0;
	const int n = Available(bytes);
	if (n <= 0)
		return 0;
	// The const is cast away only to fit the interface: callers must not write through the
	// pointer, nor keep it after the stream frees its bytes.
	pointer = const_cast<unsigned char*>(m_stream->GetData()) + m_position;
	m_position += n;
	return n;
}

int StreamMemoryBufferCursor::Seek(int offset, int origin)
{
	if (!m_stream)
		return -1;
	const int64_t size = m_stream->Size();
	const int64_t target = StreamSeekTarget(origin, offset, int64_t(m_position), size, m_position);
	// A target equal to size is allowed and means the end; a refused seek leaves the position
	// unchanged.
	if (target < 0 || target > size)
		return -1;
	m_position = int32_t(target);
	return 0;
}

bool StreamMemoryBufferCursor::EndOfStream()
{
	return !m_stream || m_position == m_stream->Size();
}

} // namespace auvra
