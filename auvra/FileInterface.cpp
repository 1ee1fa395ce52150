/*
 * Forwards reads, seeks, position queries and writes on one opened handle to the functions in
 * FileSystemInterface's shared table. Each call checks the handle and its table entry first and
 * returns a failure value when either is null.
 */
#include "auvra/FileInterface.h"

#include "auvra/FileSystemInterface.h"

namespace auvra
{

FileInterface::FileInterface(void* handle) : m_handle(handle)
{
}

// The handle is not closed here, so closing it remains a separate step.
FileInterface::~FileInterface()
{
}

int FileInterface::Read(void* buffer, int size, int count)
{
	if (!buffer || !m_handle || !FileSystemInterface::m_IOFunc.read)
		return 0;
	return FileSystemInterface::m_IOFunc.read(buffer, size, count, m_handle);
}

int FileInterface::Seek(int offset, AuvraFileSeekOrigin origin)
{
	if (!m_handle || !FileSystemInterface::m_IOFunc.seek)
		return -1;
	return FileSystemInterface::m_IOFunc.seek(m_handle, offset, origin);
}

int FileInterface::Tell()
{
	if (!m_handle || !FileSystemInterface::m_IOFunc.tell)
		return -1;
	return FileSystemInterface::m_IOFunc.tell(m_handle);
}

int FileInterface::Write(const void* buffer, int size, int count)
{
	if (!buffer || !m_handle || !FileSystemInterface::m_IOFunc.write)
		return 0;
	return FileSystemInterface::m_IOFunc.write(buffer, size, count, m_handle);
}

void* FileInterface::GetFilePtr()
{
	return m_handle;
}

} // namespace auvra
