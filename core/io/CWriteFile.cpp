/*
 * Writes a plain file through the stdio stream of a record obtained from CFileSystem; without a
 * record, writes and positions give 0 and seeks fail.
 */
#include "core/io/CWriteFile.h"

#include "core/io/CFileSystem.h"

namespace pelune
{
namespace io
{

CWriteFile::CWriteFile(const char* fileName, bool append) : Filename(fileName ? fileName : "")
{
	// An empty name leaves File null, which isOpen reports and createWriteFile turns into a null
	// result.
	if (!Filename.empty())
		File = CFileSystem::open(Filename.c_str(), append ? "ab" : "wb");
}

CWriteFile::~CWriteFile() {}

s32 CWriteFile::write(const void* buffer, u32 count)
{
	if (!File || !buffer)
		return 0;
	// The count covers bytes the stream accepted, which may still wait in its buffer until a flush
	// or close.
	return static_cast<s32>(std::fwrite(buffer, 1, count, File->getStream()));
}

void CWriteFile::flush()
{
	if (File)
		std::fflush(File->getStream());
}

bool CWriteFile::seek(long position, bool relative)
{
	if (!File)
		return false;
	return std::fseek(File->getStream(), position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

long CWriteFile::getPos() const
{
	return File ? std::ftell(File->getStream()) : 0;
}

const char* CWriteFile::getFullPath() const
{
	return File ? File->getFullPath() : "";
}

IWriteFile* createWriteFile(const char* fileName, bool append)
{
	CWriteFile* f = new (memory::EMH_DEFAULT) CWriteFile(fileName, append);
	if (f && f->isOpen())
		return f;
	if (f)
		f->drop();
	return 0;
}

} // namespace io
} // namespace pelune
