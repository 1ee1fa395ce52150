#ifndef PELUNE_IO_CZIPREADER_H
#define PELUNE_IO_CZIPREADER_H

#include <vector>

#include "core/IReferenceCounted.h"
#include "core/SAllocator.h"
#include "core/String.h"
#include "core/io/ZipSignatures.h"

namespace pelune
{
namespace io
{

class IReadFile;

//! The local file header of a zip entry (30 bytes on disk).
struct SZIPFileDataHeader
{
	u32 Sig;
	u16 VersionToExtract;
	u16 GeneralBitFlag;
	u16 CompressionMethod;
	u16 LastModFileTime;
	u16 LastModFileDate;
	struct
	{
		u32 CRC32;
		u32 CompressedSize;
		u32 UncompressedSize;
	} DataDescriptor;
	u16 FilenameLength;
	u16 ExtraFieldLength;
};

//! Longest entry name accepted (the rest of the 1024-byte buffer is the terminating zero).
const u32 ZIP_MAX_NAME_LENGTH = 1023;

//! One row of a zip reader's entry table.
struct SZipFileEntry
{
	//! The name as stored, case-folded when the reader ignores case.
	core::stringc zipFileName;
	//! The sort and lookup key.
	core::stringc simpleFileName;
	//! The stored name up to and including its last '/'.
	core::stringc path;
	//! Absolute position of the entry's data.
	s32 fileDataPosition;
	//! As read; for entries that defer their sizes to a data descriptor the sizes
	//! and CRC come from the central directory.
	SZIPFileDataHeader header;

	//! Byte order of signed 8-bit values, a prefix first.
	bool operator<(const SZipFileEntry& other) const;
	bool operator==(const SZipFileEntry& other) const { return simpleFileName == other.simpleFileName; }
};

//! Reads zip archives by walking their local headers; stored entries open as windows
//! onto the archive, deflated ones are inflated into memory.
class CZipReader : public IReferenceCounted
{
public:
	//! headerDump: prints every header when the archive is named "file000aa1.dat".
	CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths, bool headerDump = false);
	CZipReader(const char* filename, bool ignoreCase, bool ignorePaths, bool headerDump = false);
	~CZipReader() override;

	//! A new reference to the named entry, or null.
	virtual IReadFile* openFile(const char* filename);

	//! Index of the named entry, or -1.
	s32 findFile(const char* filename) const;
	//! A new reference to the entry at a valid index, or null.
	IReadFile* openFile(s32 index);

	s32 getFileCount() const { return static_cast<s32>(FileList.size()); }
	const SZipFileEntry* getFileInfo(s32 index) const;

	//! Bit 0: mounted by the file system (stored entries take their name as full path).
	void setFlags(u32 flags) { Flags = flags; }
	u32 getFlags() const { return Flags; }

	IReadFile* getArchiveFile() const { return File; }

	//! True when the file starts with a local header; its position is kept.
	static bool isValid(IReadFile* file);
	static bool isValid(const char* filename);

protected:
	//! A reader with no archive (folder archives).
	CZipReader(bool ignoreCase, bool ignorePaths);

	bool scanLocalHeader();
	void extractFilename(SZipFileEntry* entry);

	IReadFile* File;
	bool IgnoreCase;
	bool IgnorePaths;
	u32 Flags;
	std::vector<SZipFileEntry, core::SAllocator<SZipFileEntry> > FileList;

private:
	struct SCentralRecord
	{
		u32 LocalOffset;
		u32 CRC32;
		u32 CompressedSize;
		u32 UncompressedSize;
		bool operator<(const SCentralRecord& o) const { return LocalOffset < o.LocalOffset; }
	};

	void scan(bool headerDump);
	bool loadCentralDirectory();
	const SCentralRecord* findCentralRecord(u32 localOffset) const;
	u32 nextLocalHeaderAfter(u32 position) const;
	void dumpHeader(const SZIPFileDataHeader& header) const;
	IReadFile* inflateEntry(const SZipFileEntry& e);

	long FileSize;
	bool DumpHeaders;
	//! 0 not read yet, 1 read, 2 missing or damaged.
	int CentralState;
	u32 CentralStart;
	std::vector<SCentralRecord, core::SAllocator<SCentralRecord> > Central;
};

} // namespace io
} // namespace pelune

#endif
