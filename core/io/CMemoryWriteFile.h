#ifndef PELUNE_IO_CMEMORYWRITEFILE_H
#define PELUNE_IO_CMEMORYWRITEFILE_H

#include <vector>

#include "core/SAllocator.h"
#include "core/io/IWriteFile.h"

namespace pelune
{
namespace io
{

//! A growable write file in memory. Seeks past the end grow it with zero bytes.
class CMemoryWriteFile : public IWriteFile
{
public:
	explicit CMemoryWriteFile(u32 capacity = 0);

	s32 write(const void* buffer, u32 count) override;
	void flush() override {}
	bool seek(long position, bool relative = false) override;
	long getPos() const override { return static_cast<long>(Pos); }
	const char* getFileName() const override { return "<memory>"; }
	const char* getFullPath() const override { return "<memory>"; }

	//! The bytes held (null when none).
	const u8* getBuffer() const { return Bytes.empty() ? 0 : &Bytes[0]; }
	u32 getBufferSize() const { return static_cast<u32>(Bytes.size()); }

private:
	void growTo(std::size_t size);

	u32 Pos;
	std::vector<u8, core::SAllocator<u8> > Bytes;
};

} // namespace io
} // namespace pelune

#endif
