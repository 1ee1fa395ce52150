#ifndef PELUNE_IO_CPAKREADER_H
#define PELUNE_IO_CPAKREADER_H

#include <vector>

#include "core/IReferenceCounted.h"
#include "core/SAllocator.h"
#include "core/String.h"

namespace pelune
{
namespace io
{

class IReadFile;

//! The 12-byte header of a PACK archive.
struct SPAKFileHeader
{
	u8 tag[4];
	u32 offset;
	u32 length;
};

const u32 PAK_HEADER_SIZE = 12;
const u32 PAK_RECORD_SIZE = 64;
const u32 PAK_NAME_SIZE = 56;

//! One row of a PACK reader's entry table.
struct SPakFileEntry
{
	core::stringc pakFileName;
	core::stringc simpleFileName;
	core::stringc path;
	u32 pos;
	u32 length;

	//! Byte order of signed 8-bit values, a prefix first.
	bool operator<(const SPakFileEntry& other) const;
};

//! Reads PACK archives: a directory of 64-byte records naming stored files.
class CPakReader : public IReferenceCounted
{
public:
	CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
	~CPakReader() override;

	virtual IReadFile* openFile(const char* filename);

	s32 findFile(const char* filename) const;
	IReadFile* openFile(s32 index);
	s32 getFileCount() const { return static_cast<s32>(FileList.size()); }
	const SPakFileEntry* getFileInfo(s32 index) const;
	IReadFile* getArchiveFile() const { return File; }

private:
	bool scanLocalHeader();
	void extractFilename(SPakFileEntry* entry);

	IReadFile* File;
	SPAKFileHeader Header;
	std::vector<SPakFileEntry, core::SAllocator<SPakFileEntry> > FileList;
	bool IgnoreCase;
	bool IgnorePaths;
};

} // namespace io
} // namespace pelune

#endif
