/*
 * Keeps written bytes in a growing vector: a write goes in at Pos, over existing bytes or past the
 * end.
 */
#include "core/io/CMemoryWriteFile.h"

#include <cstring>

namespace pelune
{
namespace io
{

CMemoryWriteFile::CMemoryWriteFile(u32 capacity) : Pos(0)
{
	if (capacity)
		Bytes.reserve(capacity);
}

void CMemoryWriteFile::growTo(std::size_t size)
{
	if (size <= Bytes.size())
		return;
	// An empty buffer asked for 10 bytes reserves 20, which leaves later small writes room without
	// moving the data.
	if (Bytes.capacity() < size)
		Bytes.reserve(size * 2);
	Bytes.resize(size, 0);
}

s32 CMemoryWriteFile::write(const void* buffer, u32 count)
{
	if (!buffer || count == 0)
		return 0;
	// Growing comes first so that &Bytes[Pos] and the count bytes from it exist for memcpy.
	growTo(static_cast<std::size_t>(Pos) + count);
	std::memcpy(&Bytes[Pos], buffer, count);
	Pos += count;
	return static_cast<s32>(count);
}

bool CMemoryWriteFile::seek(long position, bool relative)
{
	long target = relative ? static_cast<long>(Pos) + position : position;
	if (target < 0)
		target = 0;
	Pos = static_cast<u32>(target);
	if (Pos > Bytes.size())
		growTo(static_cast<std::size_t>(Pos) + 1);
	return true;
}

} // namespace io
} // namespace pelune
