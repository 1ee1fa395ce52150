/*
 * Serves reads from a fixed window of another file. init clones the given file and notes where it
 * stands; Pos then runs in the clone's coordinates from AreaStart to AreaEnd, while callers see
 * offsets from the window's start. For a window of 50 bytes starting at 100, seek(20) sets Pos to
 * 120 and getPos gives 20.
 */
#include "core/io/CLimitReadFile.h"

namespace pelune
{
namespace io
{

CLimitReadFile::CLimitReadFile(IReadFile* file, long areaSize, const char* name)
	: Filename(name ? name : ""), AreaSize(areaSize), AreaStart(0), AreaEnd(0), File(0), Pos(0)
{
	init(file, 0);
}

CLimitReadFile::CLimitReadFile(IReadFile* file, long areaSize, const char* name, const char* fullPath)
	: Filename(name ? name : ""), AreaSize(areaSize), AreaStart(0), AreaEnd(0), File(0), Pos(0)
{
	init(file, fullPath);
}

CLimitReadFile::CLimitReadFile(const CLimitReadFile& other, IReadFile* file)
	: IReadFile(), Filename(other.Filename), FullPath(other.FullPath), AreaSize(other.AreaSize),
	  AreaStart(other.AreaStart), AreaEnd(other.AreaEnd), File(file), Pos(other.Pos)
{
}

void CLimitReadFile::init(IReadFile* file, const char* fullPath)
{
	if (AreaSize < 0)
		AreaSize = 0;
	if (file)
		File = file->clone();
	if (File)
	{
		AreaStart = File->getPos();
		AreaEnd = AreaStart + AreaSize;
		Pos = AreaStart;
	}
	if (fullPath)
		FullPath = fullPath;
	else if (File)
		FullPath = core::stringc(File->getFullPath()) + "/" + Filename;
	else
		FullPath = Filename;
}

CLimitReadFile::~CLimitReadFile()
{
	if (File)
		File->drop();
}

s32 CLimitReadFile::read(void* buffer, u32 count)
{
	if (!File || Pos >= AreaEnd)
		return 0;
	// readAsync moves Pos without seeking the clone, so the two may differ here.
	if (File->getPos() != Pos && !File->seek(Pos, false))
		return 0;
	long n = AreaEnd - Pos;
	if (static_cast<long>(count) < n)
		n = static_cast<long>(count);
	const s32 got = File->read(buffer, static_cast<u32>(n));
	if (got > 0)
		Pos += got;
	return got;
}

bool CLimitReadFile::readAsync(void* buffer, u32 count, ReadAsyncCallback callback, void* user)
{
	return readAsync(buffer, count, getPos(), callback, user);
}

bool CLimitReadFile::readAsync(void* buffer, u32 count, long position, ReadAsyncCallback callback, void* user)
{
	if (!File || position < 0)
		return false;
	const long at = AreaStart + position;
	if (at >= AreaEnd)
		return false;
	long n = AreaEnd - at;
	if (static_cast<long>(count) < n)
		n = static_cast<long>(count);
	// Pos moves past the requested range at once, whatever the asynchronous read later reports.
	Pos = at + n;
	return File->readAsync(buffer, static_cast<u32>(n), at, callback, user);
}

// Relative moves stop at the window's edges, but an absolute position outside it is refused and
// leaves Pos as it was; the end itself is allowed.
bool CLimitReadFile::seek(long position, bool relative)
{
	if (!File)
		return false;
	long target;
	if (relative)
	{
		// Kept inside the window at both ends.
		target = Pos + position;
		if (target > AreaEnd)
			target = AreaEnd;
		if (target < AreaStart)
			target = AreaStart;
	}
	else
	{
		if (position < 0 || position > AreaSize)
			return false;
		target = AreaStart + position;
	}
	Pos = target;
	return File->seek(target, false);
}

const u8* CLimitReadFile::view(long offset, u32 size)
{
	// Comparing size with the space left avoids adding offset and size, which could overflow.
	if (!File || offset < 0 || offset > AreaSize || size > static_cast<u64>(AreaSize - offset))
		return 0;
	return File->view(AreaStart + offset, size);
}

IReadFile* CLimitReadFile::clone() const
{
	if (!File)
		return 0;
	IReadFile* f = File->clone();
	if (!f)
		return 0;
	// This constructor takes over the clone without cloning again, and the destructor drops it; if
	// allocation fails, it must be dropped here.
	CLimitReadFile* c = new (memory::EMH_DEFAULT) CLimitReadFile(*this, f);
	if (!c)
		f->drop();
	return c;
}

IReadFile* createLimitReadFile(const char* fileName, IReadFile* file, long size)
{
	CLimitReadFile* f = new (memory::EMH_DEFAULT) CLimitReadFile(file, size, fileName);
	if (f && !f->isOpen())
	{
		f->drop();
		return 0;
	}
	return f;
}

} // namespace io
} // namespace pelune
