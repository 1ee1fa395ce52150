#ifndef PELUNE_IO_CMEMORYREADFILE_H
#define PELUNE_IO_CMEMORYREADFILE_H

#include <boost/shared_ptr.hpp>

#include "core/String.h"
#include "core/io/IReadFile.h"

namespace pelune
{
namespace io
{

//! A read file over a block of memory, optionally owning it (shared by its clones).
class CMemoryReadFile : public IReadFile
{
public:
	//! With deleteWhenDropped the block must come from new char[] (or new u8[]).
	CMemoryReadFile(void* memory, long size, const char* fileName, bool deleteWhenDropped);
	~CMemoryReadFile() override;

	s32 read(void* buffer, u32 count) override;
	bool seek(long position, bool relative = false) override;
	IReadFile* clone() const override;
	long getSize() const override { return Size; }
	long getPos() const override { return Pos; }
	const char* getFileName() const override { return Filename.c_str(); }
	const char* getFullPath() const override { return Filename.c_str(); }
	void* getBuffer(long* position = 0) override;
	bool isAllInMemory() const override { return true; }
	const u8* view(long offset, u32 size) override;

	bool isValid() const { return Buffer != 0 && Size >= 0; }
	//! Points at another block, not owned; the shared owner is left alone.
	void set(void* memory, long size, const char* fileName);

private:
	CMemoryReadFile(const CMemoryReadFile& other);

	void* Buffer;
	boost::shared_ptr<char> Owner;
	long Size;
	long Pos;
	core::stringc Filename;
};

} // namespace io
} // namespace pelune

#endif
