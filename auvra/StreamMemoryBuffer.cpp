/*
 * Holds a sound's bytes in memory for cursors that read them in place, so the stream must outlive
 * its cursors. The constructor settles whether the bytes are adopted, borrowed or copied, and the
 * destructor frees them only in the owned cases.
 */
#include "auvra/StreamMemoryBuffer.h"

#include <cstring>

#include "auvra/AuvraMemory.h"
#include "auvra/AuvraTrace.h"
#include "auvra/StreamMemoryBufferCursor.h"

namespace auvra
{

StreamMemoryBuffer::StreamMemoryBuffer() : m_data(nullptr), m_ownsData(true)
{
}

StreamMemoryBuffer::StreamMemoryBuffer(const StreamMemoryBufferParams& params)
	: m_data(nullptr), m_ownsData(params.copy ? true : params.takeOwnership)
{
	m_size = params.size > 0 ? params.size : 0;
	// Ownership wins over copying: with both flags set the caller's buffer is adopted as it is,
	// without a duplicate.
	if (!params.copy || params.takeOwnership)
	{
		m_data = static_cast<unsigned char*>(params.buffer);
		return;
	}
	if (m_size == 0 || !params.buffer)
		return;
	m_data = static_cast<unsigned char*>(AuvraAlloc(std::size_t(m_size)));
	if (!m_data)
	{
		LogError("memory stream: no memory for a copy of %d bytes", int(m_size));
		// Size must not promise bytes that were never stored.
		m_size = 0;
		return;
	}
	std::memcpy(m_data, params.buffer, std::size_t(m_size));
}

StreamMemoryBuffer::~StreamMemoryBuffer()
{
	if (m_data && m_ownsData)
		AuvraFree(m_data);
}

StreamCursorInterface* StreamMemoryBuffer::CreateNewCursor()
{
	if (!m_data)
		return nullptr;
	return AuvraNew<StreamMemoryBufferCursor>(this);
}

void StreamMemoryBuffer::DestroyCursor(StreamCursorInterface* cursor)
{
	AuvraDelete(cursor);
}

StreamInterface* StreamMemoryBufferFactory(void* params)
{
	if (!params)
		return AuvraNew<StreamMemoryBuffer>();
	return AuvraNew<StreamMemoryBuffer>(*static_cast<const StreamMemoryBufferParams*>(params));
}

} // namespace auvra
