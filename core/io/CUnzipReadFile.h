#ifndef PELUNE_IO_CUNZIPREADFILE_H
#define PELUNE_IO_CUNZIPREADFILE_H

#include "core/io/CReadFile.h"

namespace pelune
{
namespace io
{

//! A plain file opened by a folder archive; its file name is the name it was asked for.
class CUnzipReadFile : public CReadFile
{
public:
	CUnzipReadFile(const char* fullPath, const char* requestedName);
	const char* getFileName() const override { return Name.c_str(); }

private:
	core::stringc Name;
};

} // namespace io
} // namespace pelune

#endif
