/*
 * Presents a window of a larger file as a file of its own, read-only and with positions counted
 * from the window's start. Seek adds the base offset, and Read advances m_position and stops at
 * the window's end.
 */
#include "auvra/FileLimited.h"

#include "auvra/FileSystemInterface.h"

namespace auvra
{

FileLimited::FileLimited(void* handle, int32_t baseOffset, int32_t windowSize)
	: FileInterface(handle), m_baseOffset(baseOffset), m_windowSize(windowSize), m_position(0)
{
	Seek(0, AUVRA_SEEK_SET);
}

int FileLimited::Read(void* buffer, int size, int count)
{
	if (!buffer || !m_handle || !FileSystemInterface::m_IOFunc.read || size < 1 || count < 1 || m_position < 0)
		return 0;
	const int64_t left = int64_t(m_windowSize) - m_position;
	// Only whole elements that fit are read: at position 90 of 100, five elements of 4 bytes
	// become 10 / 4 = 2.
	if (int64_t(m_position) + int64_t(size) * count > m_windowSize)
		count = int(left / size);
	if (count <= 0)
		return 0;
	const int got = FileSystemInterface::m_IOFunc.read(buffer, size, count, m_handle);
	if (got > 0)
		m_position += size * got;
	return got;
}

int FileLimited::Seek(int offset, AuvraFileSeekOrigin origin)
{
	int64_t target;
	switch (origin)
	{
	case AUVRA_SEEK_CUR:
		target = int64_t(m_position) + offset;
		break;
	case AUVRA_SEEK_END:
		target = int64_t(m_windowSize) + offset;
		break;
	case AUVRA_SEEK_SET:
		target = offset;
		break;
	default:
		return -1;
	}
	if (target > m_windowSize)
	{
		m_position = m_windowSize;
		return -1;
	}
	if (target < 0)
	{
		// A position of -1 makes Read return 0 until a later seek succeeds.
		m_position = -1;
		return -1;
	}
	if (!m_handle || !FileSystemInterface::m_IOFunc.seek)
		return -1;
	const int result = FileSystemInterface::m_IOFunc.seek(m_handle, int(m_baseOffset + target), AUVRA_SEEK_SET);
	if (result == 0)
		m_position = int32_t(target);
	return result;
}

int FileLimited::Tell()
{
	return m_position;
}

int FileLimited::Write(const void*, int, int)
{
	return 0;
}

} // namespace auvra
