#ifndef PELUNE_IO_CREADFILE_H
#define PELUNE_IO_CREADFILE_H

#include "core/String.h"
#include "core/io/CFile.h"
#include "core/io/IReadFile.h"

namespace pelune
{
namespace io
{

//! A read file over a plain data file opened through CFileSystem::open. Files reached
//! through the name map have their first four bytes restored on every read.
class CReadFile : public IReadFile
{
public:
	CReadFile(const char* fileName, bool header);
	~CReadFile() override;

	s32 read(void* buffer, u32 count) override;
	bool seek(long position, bool relative = false) override;
	IReadFile* clone() const override;
	long getSize() const override { return FileSize; }
	long getPos() const override { return Pos; }
	const char* getFileName() const override { return Filename.c_str(); }
	const char* getFullPath() const override;
	//! Maps the whole file at the first call; bytes whose header the name map changed are
	//! not viewed.
	const u8* view(long offset, u32 size) override;

	virtual bool isOpen() const { return File.get() != 0; }

protected:
	//! Over an open record (clones reopen the exact path).
	CReadFile(const char* fileName, const CFilePtr& file, bool header);

private:
	//! Reads at or above this size away from the stream's position go straight to the file.
	static const u32 DirectReadSize = 1024;

	void openFile();
	void measure();
	std::size_t readAt(void* buffer, u32 count, long position) const;

	core::stringc Filename;
	CFilePtr File;
	long FileSize;
	bool Header;
	long Pos;
	//! Where the stream stands; seeks and direct reads move Pos only.
	long StreamPos;
	//! The whole file mapped read-only, once viewed; MapFailed after a failed try.
	const u8* Map;
	bool MapFailed;
};

} // namespace io
} // namespace pelune

#endif
