#ifndef PELUNE_IO_IFILELIST_H
#define PELUNE_IO_IFILELIST_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace io
{

//! A list of files and folders.
class IFileList : public IReferenceCounted
{
public:
	virtual u32 getFileCount() const = 0;
	//! Null when the index is out of range.
	virtual const char* getFileName(u32 index) const = 0;
	//! Null when the index is out of range.
	virtual const char* getFullFileName(u32 index) = 0;
	virtual bool isDirectory(u32 index) const = 0;
};

} // namespace io
} // namespace pelune

#endif
