#ifndef PELUNE_IO_CLIMITREADFILE_H
#define PELUNE_IO_CLIMITREADFILE_H

#include "core/String.h"
#include "core/io/IReadFile.h"

namespace pelune
{
namespace io
{

//! A read file over a window of another file, read through a private clone of it.
//! The window starts at the given file's current position.
class CLimitReadFile : public IReadFile
{
public:
	CLimitReadFile(IReadFile* file, long areaSize, const char* name);
	CLimitReadFile(IReadFile* file, long areaSize, const char* name, const char* fullPath);
	~CLimitReadFile() override;

	s32 read(void* buffer, u32 count) override;
	bool readAsync(void* buffer, u32 count, ReadAsyncCallback callback, void* user) override;
	bool readAsync(void* buffer, u32 count, long position, ReadAsyncCallback callback, void* user) override;
	bool seek(long position, bool relative = false) override;
	IReadFile* clone() const override;
	long getSize() const override { return AreaSize; }
	long getPos() const override { return Pos - AreaStart; }
	const char* getFileName() const override { return Filename.c_str(); }
	const char* getFullPath() const override { return FullPath.c_str(); }
	const u8* view(long offset, u32 size) override;

	//! False when the private clone could not be made; such a file reads nothing.
	bool isOpen() const { return File != 0; }

private:
	CLimitReadFile(const CLimitReadFile& other, IReadFile* file);
	void init(IReadFile* file, const char* fullPath);

	core::stringc Filename;
	core::stringc FullPath;
	long AreaSize;
	long AreaStart;
	long AreaEnd;
	IReadFile* File;
	long Pos;
};

} // namespace io
} // namespace pelune

#endif
