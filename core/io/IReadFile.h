#ifndef PELUNE_IO_IREADFILE_H
#define PELUNE_IO_IREADFILE_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace io
{

class IReadFile;

//! Completion of an asynchronous read: failed is 1 when no byte was read.
typedef void (*ReadAsyncCallback)(int bytesRead, int failed, IReadFile* file, void* user);

//! A readable, seekable stream of bytes.
class IReadFile : public IReferenceCounted
{
public:
	//! Reads up to count bytes; returns the number read (0 at the end).
	virtual s32 read(void* buffer, u32 count) = 0;

	//! Reads at the current position, then calls callback(bytes, failed, this, user). Files
	//! without a read of their own in the background read at once, before returning.
	virtual bool readAsync(void* buffer, u32 count, ReadAsyncCallback callback, void* user);

	//! Reads at an absolute position, then calls the callback.
	virtual bool readAsync(void* buffer, u32 count, long position, ReadAsyncCallback callback, void* user);

	//! Seeks from the start, or from the current position when relative.
	virtual bool seek(long position, bool relative = false) = 0;

	//! A new, independent file over the same bytes (count 1, own stream, same position).
	virtual IReadFile* clone() const = 0;

	virtual long getSize() const = 0;
	virtual long getPos() const = 0;
	virtual const char* getFileName() const = 0;
	virtual const char* getFullPath() const = 0;

	//! The bytes when the whole file is in memory (and the position when asked), else null.
	virtual void* getBuffer(long* position = 0)
	{
		(void)position;
		return 0;
	}

	virtual void* getExternalBuffer(const char* name, long* size)
	{
		(void)name;
		(void)size;
		return 0;
	}

	virtual bool isAllInMemory() const { return false; }

	//! The size bytes at offset where the file already holds them (in memory or mapped),
	//! valid while the file lives; null when they can only be read.
	virtual const u8* view(long offset, u32 size)
	{
		(void)offset;
		(void)size;
		return 0;
	}
};

//! Opens a data file through the file system's plain open; null when it does not open.
IReadFile* createReadFile(const char* fileName);

//! A read file over a block of memory; with deleteWhenDropped the block (from operator new[])
//! is freed when the last file sharing it is gone.
IReadFile* createMemoryReadFile(void* memory, long size, const char* fileName, bool deleteWhenDropped);

//! A read file over size bytes of file from its current position, reading through a private clone.
IReadFile* createLimitReadFile(const char* fileName, IReadFile* file, long size);

} // namespace io
} // namespace pelune

#endif
