#ifndef PELUNE_IO_CZIPWRITER_H
#define PELUNE_IO_CZIPWRITER_H

#include <vector>

#include "core/IReferenceCounted.h"
#include "core/SAllocator.h"
#include "core/String.h"

namespace pelune
{
namespace io
{

class IReadFile;
class IWriteFile;

//! A central directory record as written (46 bytes on disk).
struct SZIPCDFileHeader
{
	u32 Sig;
	u16 VersionMadeBy;
	u16 VersionToExtract;
	u16 GeneralBitFlag;
	u16 CompressionMethod;
	u16 LastModFileTime;
	u16 LastModFileDate;
	u32 CRC32;
	u32 CompressedSize;
	u32 UncompressedSize;
	u16 FilenameLength;
	u16 ExtraFieldLength;
	u16 FileCommentLength;
	u16 DiskNumberStart;
	u16 InternalFileAttributes;
	u32 ExternalFileAttributes;
	u32 RelativeOffsetOfLocalHeader;
};

//! Writes a zip archive of stored entries onto a borrowed, empty write file. The
//! destructor closes the archive; close may also be called before, once or more.
class CZipWriter : public IReferenceCounted
{
public:
	explicit CZipWriter(IWriteFile* file);
	~CZipWriter() override;

	//! Appends a stored entry; false (with a log line) when the file took fewer bytes.
	bool addNewFile(const core::stringc& name, const void* data, u32 size);
	//! Appends the bytes from the file's position to its end; false when they cannot be read.
	bool addNewFile(const core::stringc& name, IReadFile* file);

	//! Writes the central directory and the end record once; false when any write of
	//! the archive fell short.
	bool close();

	bool hasFailed() const { return Failed; }

private:
	bool put(const void* data, u32 size);

	IWriteFile* File;
	bool Closed;
	bool Failed;
	u32 Offset;
	u32 CentralDirectorySize;
	std::vector<SZIPCDFileHeader, core::SAllocator<SZIPCDFileHeader> > Headers;
	std::vector<core::stringc, core::SAllocator<core::stringc> > Names;
};

} // namespace io
} // namespace pelune

#endif
