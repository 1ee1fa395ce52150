/*
 * Reads from a block of memory through a cursor that seek keeps between 0 and Size. The block is
 * used in place; Owner is set only when deletion is asked for, and clones copy it, so they share
 * the block while each keeps a cursor of its own.
 */
#include "core/io/CMemoryReadFile.h"

#include <cstring>

namespace pelune
{
namespace io
{

namespace
{
struct SArrayDeleter
{
	void operator()(char* p) const { delete[] p; }
};
} // namespace

// With deleteWhenDropped, memory must come from new char[], because the deleter uses delete[] on
// char.
CMemoryReadFile::CMemoryReadFile(void* memory, long size, const char* fileName, bool deleteWhenDropped)
	: Buffer(memory), Size(size), Pos(0), Filename(fileName ? fileName : "")
{
	if (deleteWhenDropped && memory)
		Owner.reset(static_cast<char*>(memory), SArrayDeleter());
}

CMemoryReadFile::CMemoryReadFile(const CMemoryReadFile& other)
	: IReadFile(), Buffer(other.Buffer), Owner(other.Owner), Size(other.Size), Pos(other.Pos),
	  Filename(other.Filename)
{
}

CMemoryReadFile::~CMemoryReadFile() {}

s32 CMemoryReadFile::read(void* buffer, u32 count)
{
	long n = Size - Pos;
	if (static_cast<long>(count) < n)
		n = static_cast<long>(count);
	if (n <= 0 || !buffer || !Buffer)
		return 0;
	std::memcpy(buffer, static_cast<const char*>(Buffer) + Pos, static_cast<std::size_t>(n));
	Pos += n;
	return static_cast<s32>(n);
}

bool CMemoryReadFile::seek(long position, bool relative)
{
	// A target outside the block is refused rather than clamped; Size itself is allowed, and the
	// next read returns 0.
	const long target = relative ? Pos + position : position;
	if (target < 0 || target > Size)
		return false;
	Pos = target;
	return true;
}

IReadFile* CMemoryReadFile::clone() const
{
	return new (memory::EMH_DEFAULT) CMemoryReadFile(*this);
}

void* CMemoryReadFile::getBuffer(long* position)
{
	if (position)
		*position = Pos;
	return Buffer;
}

const u8* CMemoryReadFile::view(long offset, u32 size)
{
	if (!Buffer || offset < 0 || offset > Size || size > static_cast<u64>(Size - offset))
		return 0;
	return static_cast<const u8*>(Buffer) + offset;
}

void CMemoryReadFile::set(void* memory, long size, const char* fileName)
{
	Buffer = memory;
	Size = size;
	Pos = 0;
	Filename = fileName ? fileName : "";
}

IReadFile* createMemoryReadFile(void* memory, long size, const char* fileName, bool deleteWhenDropped)
{
	CMemoryReadFile* f = new (pelune::memory::EMH_DEFAULT) CMemoryReadFile(memory, size, fileName, deleteWhenDropped);
	// With deleteWhenDropped, ownership passes even when the object cannot be allocated, so the
	// caller must not free the block itself.
	if (!f && deleteWhenDropped)
		delete[] static_cast<char*>(memory);
	return f;
}

} // namespace io
} // namespace pelune
