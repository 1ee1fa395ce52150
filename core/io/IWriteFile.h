#ifndef PELUNE_IO_IWRITEFILE_H
#define PELUNE_IO_IWRITEFILE_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace io
{

//! A writable, seekable stream of bytes.
class IWriteFile : public IReferenceCounted
{
public:
	//! Writes count bytes; returns the number written.
	virtual s32 write(const void* buffer, u32 count) = 0;
	virtual void flush() = 0;
	virtual bool seek(long position, bool relative = false) = 0;
	virtual long getPos() const = 0;
	virtual const char* getFileName() const = 0;
	virtual const char* getFullPath() const = 0;
};

//! Creates (or appends to) a file under the writable data folder; null when it does not open.
IWriteFile* createWriteFile(const char* fileName, bool append);

} // namespace io
} // namespace pelune

#endif
