/*
 * Reads a plain file while tracking two positions: Pos, where the caller stands, and StreamPos,
 * where the stdio stream stands. Seeks change Pos alone; read then chooses between the stream's
 * buffer and a direct pread, and view bypasses both with a mapping of the whole file made on
 * demand. When Header is set, read restores the first four bytes whenever it starts among them.
 */
#include "core/io/CReadFile.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

#include "core/io/CFileSystem.h"
#include "core/io/DataPreparation.h"

namespace pelune
{
namespace io
{

CReadFile::CReadFile(const char* fileName, bool header)
	: Filename(fileName ? fileName : ""), FileSize(0), Header(header), Pos(0), StreamPos(0), Map(0), MapFailed(false)
{
	openFile();
	// Must follow openFile, which sets Header from the opened record; files under four bytes have
	// no full header to restore.
	if (FileSize < 4)
		Header = false;
}

CReadFile::CReadFile(const char* fileName, const CFilePtr& file, bool header)
	: Filename(fileName ? fileName : ""), File(file), FileSize(0), Header(header), Pos(0), StreamPos(0), Map(0), MapFailed(false)
{
	if (File)
		measure();
	if (FileSize < 4)
		Header = false;
}

CReadFile::~CReadFile()
{
	if (Map)
		::munmap(const_cast<u8*>(Map), static_cast<std::size_t>(FileSize));
}

void CReadFile::openFile()
{
	if (Filename.empty())
	{
		File.reset();
		return;
	}
	File = CFileSystem::open(Filename.c_str(), "rb");
	if (!File)
		return;
	Header = File->isMapped();
	measure();
}

void CReadFile::measure()
{
	FILE* f = File->getStream();
	if (std::fseek(f, 0, SEEK_END) == 0)
		FileSize = std::ftell(f);
	if (FileSize < 0)
		FileSize = 0;
	std::fseek(f, 0, SEEK_SET);
	Pos = 0;
	StreamPos = 0;
}

// pread leaves the stream's position alone, which is why StreamPos stays true after a direct read.
// A result below count means end of file or an error.
std::size_t CReadFile::readAt(void* buffer, u32 count, long position) const
{
	const int fd = ::fileno(File->getStream());
	std::size_t got = 0;
	while (got < count)
	{
		const ssize_t n = ::pread(fd, static_cast<u8*>(buffer) + got, count - got, static_cast<off_t>(position) + got);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		got += static_cast<std::size_t>(n);
	}
	return got;
}

s32 CReadFile::read(void* buffer, u32 count)
{
	if (!File || !buffer)
		return 0;
	// With StreamPos 0 and Pos 5000, a 2000-byte read uses pread and moves Pos alone, to 7000; a
	// 100-byte read after it seeks the stream to 7000 and ends with both at 7100.
	const long p = Pos;
	std::size_t got;
	if (p != StreamPos && count >= DirectReadSize)
		got = readAt(buffer, count, p);
	else
	{
		// Small reads go through the stream's buffer, which also serves the reads after them.
		if (p != StreamPos && std::fseek(File->getStream(), p, SEEK_SET) != 0)
			return 0;
		got = std::fread(buffer, 1, count, File->getStream());
		StreamPos = p + static_cast<long>(got);
	}
	Pos = p + static_cast<long>(got);
	if (Header && p <= 3)
		prep::restoreHeader(static_cast<u8*>(buffer), p, got);
	return static_cast<s32>(got);
}

bool CReadFile::seek(long position, bool relative)
{
	if (!File)
		return false;
	const long target = relative ? Pos + position : position;
	if (target < 0)
		return false;
	// The stream follows at the next read that needs it.
	Pos = target;
	return true;
}

IReadFile* CReadFile::clone() const
{
	if (!File)
		return 0;
	CFilePtr f = CFile::openPath(File->getFullPath(), "rb", File->isMapped());
	if (!f)
		return 0;
	CReadFile* c = new (memory::EMH_DEFAULT) CReadFile(Filename.c_str(), f, Header);
	if (c)
		c->seek(Pos, false);
	return c;
}

const u8* CReadFile::view(long offset, u32 size)
{
	// Comparing size with FileSize - offset avoids a sum that could overflow. With Header set,
	// offsets 0 to 3 are refused because the mapping holds the unrestored bytes.
	if (!File || offset < 0 || offset > FileSize || size > static_cast<u64>(FileSize - offset)
		|| (Header && offset < 4))
		return 0;
	if (!Map && !MapFailed)
	{
		const int fd = ::fileno(File->getStream());
		void* m = ::mmap(0, static_cast<std::size_t>(FileSize), PROT_READ, MAP_PRIVATE, fd, 0);
		// A failed mapping is remembered, so later calls return null without trying again.
		MapFailed = m == MAP_FAILED;
		Map = MapFailed ? 0 : static_cast<const u8*>(m);
	}
	return Map ? Map + offset : 0;
}

const char* CReadFile::getFullPath() const
{
	return File ? File->getFullPath() : "";
}

IReadFile* createReadFile(const char* fileName)
{
	CReadFile* file = new (memory::EMH_DEFAULT) CReadFile(fileName, false);
	if (file && file->isOpen())
		return file;
	if (file)
		file->drop();
	return 0;
}

} // namespace io
} // namespace pelune
