#ifndef AUVRA_CZIPREADER_H
#define AUVRA_CZIPREADER_H

#include <cstdint>
#include <cstring>

#include "auvra/AuvraMemory.h"
#include "auvra/ZipRecords.h"

namespace auvra
{

class FileInterface;
class FileSystemInterface;

//! Plain byte-wise order: the common length first, then the shorter string.
struct StringComp
{
	bool operator()(const AuvraString& a, const AuvraString& b) const
	{
		const std::size_t n = a.size() < b.size() ? a.size() : b.size();
		const int c = std::memcmp(a.data(), b.data(), n);
		return c != 0 ? c < 0 : a.size() < b.size();
	}
};

//! The sound archive: a zip file read once by walking its local headers from offset 0,
//! keeping each entry's data offset and size by its (normalised) name. Only stored entries
//! are served. Entries written with a data descriptor take their sizes from the central
//! directory; names of 1024 bytes or more and entries whose data runs past the end are
//! refused with a log line.
class CZipReader
{
public:
	CZipReader(const char* path, bool ignoreCase, bool ignorePaths);
	~CZipReader();

	//! True when the archive file opened.
	bool IsOpen() const { return File != nullptr; }
	const char* GetArchivePath() const { return Path.c_str(); }

	//! Offset and uncompressed size of a stored entry; false when missing or compressed.
	bool getFileInfo(const char* name, int& offset, int& size) const;
	int getFileCount() const { return int(FileList.size()); }

	//! Reads one local entry; true when the scan goes on.
	bool scanLocalHeader();
	void extractFilename(SZipFileEntry* entry) const;
	static void deletePathFromFilename(AuvraString& name);

private:
	CZipReader(const CZipReader&) = delete;
	CZipReader& operator=(const CZipReader&) = delete;

	struct CentralSizes
	{
		uint32_t localOffset;
		SZIPFileDataDescriptor sizes;
	};

	bool readHeader(SZIPFileHeader& header);
	bool sizesFromCentralDirectory(uint32_t localOffset, SZIPFileDataDescriptor& sizes);
	bool readCentralDirectory();
	bool skipDataDescriptor();
	void traceHeader(const SZIPFileHeader& header) const;

	FileInterface* File;
	FileSystemInterface* FileSystem;
	AuvraString Path;
	bool IgnoreCase;
	bool IgnorePaths;
	AuvraMap<AuvraString, SZipFileEntry, StringComp> FileList;
	int32_t FileSize;
	bool CentralRead;
	AuvraVector<CentralSizes> Central;
};

} // namespace auvra

#endif
