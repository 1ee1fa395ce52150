/*
 * Serves stored files out of a PACK archive through one shared archive file. The constructor reads
 * the header, turns each whole directory record into an entry and sorts the table; lookups and
 * index access then work on that table. Opening an entry moves the shared file's position and
 * wraps the file with a length limit.
 */
#include "core/io/CPakReader.h"

#include <cstring>

#include "core/ByteReader.h"
#include "core/os.h"
#include "core/io/CLimitReadFile.h"
#include "core/io/IReadFile.h"
#include "core/io/ArchiveNames.h"
#include "core/io/heapsort.h"

namespace pelune
{
namespace io
{

bool SPakFileEntry::operator<(const SPakFileEntry& other) const
{
	return archive::lessName(simpleFileName, other.simpleFileName);
}

CPakReader::CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
	: File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
	std::memset(&Header, 0, sizeof(Header));
	if (!File)
		return;
	File->grab();
	scanLocalHeader();
	// Entry indices refer to the sorted table, so the sort must be done before callers can ask for
	// one.
	if (FileList.size() > 1)
		core::heapsort(&FileList[0], static_cast<int>(FileList.size()));
}

CPakReader::~CPakReader()
{
	if (File)
		File->drop();
}

bool CPakReader::scanLocalHeader()
{
	u8 raw[PAK_HEADER_SIZE];
	// Zeroing first means a file shorter than the header is parsed with zeros for its absent
	// bytes.
	std::memset(raw, 0, sizeof(raw));
	File->read(raw, sizeof(raw));
	std::memcpy(Header.tag, raw, 4);
	Header.offset = core::readLE32(raw + 4);
	Header.length = core::readLE32(raw + 8);
	if (Header.tag[0] != 'P' && Header.tag[1] != 'A')
		return false;
	if (!File->seek(static_cast<long>(Header.offset), false))
		return false;

	// A partial record at the end is not counted: 700 / 64 gives 10 records and ignores the last
	// 60 bytes.
	const u32 count = Header.length / PAK_RECORD_SIZE;
	for (u32 i = 0; i < count; ++i)
	{
		u8 record[PAK_RECORD_SIZE];
		if (File->read(record, sizeof(record)) != static_cast<s32>(sizeof(record)))
		{
			// A directory cut short by the end of the file keeps the whole records before it.
			os::Printer::log("PACK directory runs past the end of the archive", File->getFileName(), ELL_WARNING);
			break;
		}
		char name[PAK_NAME_SIZE + 1];
		std::memcpy(name, record, PAK_NAME_SIZE);
		// A name may fill all 56 bytes without a zero, so the copy adds its own.
		name[PAK_NAME_SIZE] = 0;
		SPakFileEntry entry;
		entry.pakFileName = name;
		extractFilename(&entry);
		entry.pos = core::readLE32(record + PAK_NAME_SIZE);
		entry.length = core::readLE32(record + PAK_NAME_SIZE + 4);
		FileList.push_back(entry);
	}
	return true;
}

void CPakReader::extractFilename(SPakFileEntry* entry)
{
	archive::nameEntry(entry->pakFileName, IgnoreCase, IgnorePaths, entry->simpleFileName, entry->path);
}

s32 CPakReader::findFile(const char* filename) const
{
	return archive::findByName(FileList, filename, IgnoreCase, IgnorePaths);
}

IReadFile* CPakReader::openFile(const char* filename)
{
	const s32 index = findFile(filename);
	return index < 0 ? 0 : openFile(index);
}

IReadFile* CPakReader::openFile(s32 index)
{
	if (!File || index < 0 || index >= getFileCount())
		return 0;
	const SPakFileEntry& e = FileList[static_cast<std::size_t>(index)];
	// The limited file receives a length but no offset, so the archive must already stand on the
	// entry's data.
	if (!File->seek(static_cast<long>(e.pos), false))
		return 0;
	return createLimitReadFile(e.simpleFileName.c_str(), File, static_cast<long>(e.length));
}

const SPakFileEntry* CPakReader::getFileInfo(s32 index) const
{
	return archive::entryAt(FileList, index);
}

} // namespace io
} // namespace pelune
