#ifndef PELUNE_IO_CWRITEFILE_H
#define PELUNE_IO_CWRITEFILE_H

#include "core/String.h"
#include "core/io/CFile.h"
#include "core/io/IWriteFile.h"

namespace pelune
{
namespace io
{

//! A write file under the writable data folder, opened through CFileSystem::open.
//! Without append the file is written under a temporary name and replaces the old
//! one when the write file is dropped; a failed write keeps the old file.
class CWriteFile : public IWriteFile
{
public:
	CWriteFile(const char* fileName, bool append);
	~CWriteFile() override;

	s32 write(const void* buffer, u32 count) override;
	void flush() override;
	bool seek(long position, bool relative = false) override;
	long getPos() const override;
	const char* getFileName() const override { return Filename.c_str(); }
	const char* getFullPath() const override;

	bool isOpen() const { return File.get() != 0; }

private:
	core::stringc Filename;
	CFilePtr File;
};

} // namespace io
} // namespace pelune

#endif
