/*
 * Indexes a zip archive so that stored entries can be read in place by offset and size. The
 * constructor opens the file and calls scanLocalHeader until it returns false; each call reads one
 * header with its name and sizes, jumps over the data and files the entry in FileList under a
 * normalised name. The calls share the file's position, and one that returns true leaves it at the
 * next header. Sizes that a local header leaves to a data descriptor come from the central
 * directory, loaded on first need. getFileInfo normalises the requested name by the same two
 * switches and looks it up.
 */
#include "auvra/CZipReader.h"

#include "auvra/AuvraTrace.h"
#include "auvra/FileInterface.h"
#include "auvra/FileSystemInterface.h"

namespace auvra
{

namespace
{

const uint32_t kLocalSignature = 0x04034B50;
const uint32_t kAltLocalSignature = 0x05044C51;
const uint32_t kCentralSignature = 0x02014B50;
const uint32_t kEndSignature = 0x06054B50;
const uint32_t kDescriptorSignature = 0x08074B50;
const uint16_t kFlagDataDescriptor = 0x0008;
const int kNameBufferBytes = 1024;
const int kCentralHeaderBytes = 46;
const int kEndRecordBytes = 22;
// The end record can be followed by a comment whose length is a 16-bit field, so it starts at most
// 22 + 65535 = 65557 bytes before the end of the file.
const int kMaxEndSearch = kEndRecordBytes + 0xFFFF;

uint16_t le16(const unsigned char* p)
{
	// Bytes are joined by hand so the result does not depend on the host's byte order: 0x50, 0x4B
	// in the file give 0x4B50.
	return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const unsigned char* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void lowerAscii(AuvraString& s)
{
	for (char& c : s)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
}

} // namespace

CZipReader::CZipReader(const char* path, bool ignoreCase, bool ignorePaths)
	: File(nullptr), FileSystem(nullptr), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths), FileSize(0), CentralRead(false)
{
	Trace("     +[qdr] Starts CZipReader constructor.\n");
	Trace("     +[qdr] fs getinstance.\n");
	FileSystem = FileSystemInterface::GetInstance();
	Trace("     +[qdr] test fs\n");
	if (FileSystem && path)
	{
		Trace("     +[qdr] fs exists.\n");
		Trace("     +[qdr] fs->OpenFile: %s\n", path);
		File = FileSystem->OpenFile(path, AUVRA_FILE_READ_BINARY);
	}
	else
		Trace("     +[qdr] fs doesnt EXIST... :(\n");
	Trace("     +[qdr] test File\n");
	if (!File)
	{
		Trace("     +[qdr] File doesnt EXIST!! :(\n");
		return;
	}
	Trace("     +[qdr] File Exist!!!\n");
	Path = path;
	// If the seek fails, FileSize stays 0 and scanLocalHeader accepts no entry.
	if (File->Seek(0, AUVRA_SEEK_END) == 0)
		FileSize = File->Tell();
	File->Seek(0, AUVRA_SEEK_SET);
	Trace("     +[qdr] going to scan local header\n");
	// The scan normally ends at the central directory, whose signature is not a local one. Entries
	// found before a stop, for whatever reason, stay in FileList.
	while (scanLocalHeader())
	{
	}
	Trace("     +[qdr] DONE scan local header\n");
}

CZipReader::~CZipReader()
{
	// The layer that opened the archive closes it: it may be the one destroying this reader.
	if (File && FileSystem)
		FileSystem->CloseFile(File);
	FileList.clear();
}

bool CZipReader::readHeader(SZIPFileHeader& header)
{
	unsigned char raw[kZipLocalHeaderBytes] = {};
	const int start = File->Tell();
	Trace("       -[qdr] calling File Read.\n");
	if (File->Read(raw, kZipLocalHeaderBytes, 1) != 1)
	{
		// Running out exactly at the end of the file is a normal finish and stays silent; only a
		// start inside the file means a cut header.
		if (start >= 0 && start < FileSize)
			LogError("sound archive %s: truncated entry header at byte %d", Path.c_str(), start);
		return false;
	}
	header.Sig = le32(raw);
	header.VersionToExtract = le16(raw + 4);
	header.GeneralBitFlag = le16(raw + 6);
	header.CompressionMethod = le16(raw + 8);
	header.LastModFileTime = le16(raw + 10);
	header.LastModFileDate = le16(raw + 12);
	header.DataDescriptor.CRC32 = le32(raw + 14);
	header.DataDescriptor.CompressedSize = le32(raw + 18);
	header.DataDescriptor.UncompressedSize = le32(raw + 22);
	header.FilenameLength = le16(raw + 26);
	header.ExtraFieldLength = le16(raw + 28);
	return true;
}

void CZipReader::traceHeader(const SZIPFileHeader& h) const
{
	if (!IsTraceEnabled())
		return;
	Trace("       -[qdr] sizeof(SZIPFileHeader.Sig) = [ %d ]\n", 4);
	Trace("       -[qdr] +--------------------------------\n");
	Trace("       -[qdr] | Sig               = %x\n", unsigned(h.Sig));
	Trace("       -[qdr] | VersionToExtract  = %x\n", unsigned(h.VersionToExtract));
	Trace("       -[qdr] | GeneralBitFlag    = %x\n", unsigned(h.GeneralBitFlag));
	Trace("       -[qdr] | CompressionMethod = %x\n", unsigned(h.CompressionMethod));
	Trace("       -[qdr] | LastModFileTime   = %x\n", unsigned(h.LastModFileTime));
	Trace("       -[qdr] | LastModFileDate   = %x\n", unsigned(h.LastModFileDate));
	Trace("       -[qdr] | CRC32             = %x\n", unsigned(h.DataDescriptor.CRC32));
	Trace("       -[qdr] | CompressedSize    = %x\n", unsigned(h.DataDescriptor.CompressedSize));
	Trace("       -[qdr] | UncompressedSize  = %x\n", unsigned(h.DataDescriptor.UncompressedSize));
	Trace("       -[qdr] | FilenameLength    = %x\n", unsigned(h.FilenameLength));
	Trace("       -[qdr] | ExtraFieldLength  = %x\n", unsigned(h.ExtraFieldLength));
	Trace("       -[qdr] +--------------------------------\n");
}

bool CZipReader::scanLocalHeader()
{
	Trace("       -[qdr] Start ScanLocalHEader\n");
	Trace("       -[qdr]     sizeof(SZIPFileHeader) = [ %d ]\n", kZipLocalHeaderBytes);
	// Central directory records point back to local headers by this offset, so it must be taken
	// before readHeader moves the position.
	const int headerOffset = File->Tell();
	SZipFileEntry entry;
	if (!readHeader(entry.header))
		return false;
	traceHeader(entry.header);
	Trace("       -[qdr] Test magic number: %x\n", unsigned(entry.header.Sig));
	if (entry.header.Sig != kLocalSignature && entry.header.Sig != kAltLocalSignature)
	{
		Trace("       -[qdr] Magic number check failed...\n");
		return false;
	}
	Trace("       -[qdr] Magic number success\n");

	const int nameLength = entry.header.FilenameLength;
	const bool nameFits = nameLength < kNameBufferBytes;
	if (nameFits)
	{
		char name[kNameBufferBytes];
		if (File->Read(name, 1, nameLength) != nameLength)
		{
			LogError("sound archive %s: truncated entry name at byte %d", Path.c_str(), headerOffset);
			return false;
		}
		name[nameLength] = '\0';
		entry.zipFileName = name;
		Trace("       -[qdr] zipfileName: [ %s ]\n", name);
	}
	else
	{
		LogError("sound archive %s: entry at byte %d refused, its name of %d bytes is too long", Path.c_str(),
			headerOffset, nameLength);
		// The name is skipped rather than ending the scan, so that the entries after this one are
		// still reached.
		if (File->Seek(nameLength, AUVRA_SEEK_CUR) != 0)
			return false;
	}
	if (entry.header.ExtraFieldLength != 0 && File->Seek(int(entry.header.ExtraFieldLength), AUVRA_SEEK_CUR) != 0)
		return false;

	const bool described = (entry.header.GeneralBitFlag & kFlagDataDescriptor) != 0;
	// With the flag set the local header may hold zero sizes, and without the compressed size the
	// next header cannot be found, so a missing record ends the scan.
	if (described && !sizesFromCentralDirectory(uint32_t(headerOffset), entry.header.DataDescriptor))
	{
		LogError("sound archive %s: entry at byte %d has a data descriptor and no central directory record",
			Path.c_str(), headerOffset);
		return false;
	}

	Trace("       -[qdr] entry.fileDataPosition.\n");
	entry.fileDataPosition = File->Tell();
	// 64 bits keep the sum of a position and a 32-bit size from wrapping; once it is at most
	// FileSize, the cast to int below loses nothing.
	const int64_t dataEnd = int64_t(entry.fileDataPosition) + entry.header.DataDescriptor.CompressedSize;
	if (entry.fileDataPosition < 0 || dataEnd > FileSize)
	{
		LogError("sound archive %s: entry at byte %d runs past the end of the file", Path.c_str(), headerOffset);
		return false;
	}
	Trace("       -[qdr] File->seek\n");
	if (File->Seek(int(dataEnd), AUVRA_SEEK_SET) != 0)
		return false;
	if (described && !skipDataDescriptor())
		return false;
	if (!nameFits)
		return true;

	Trace("       -[qdr] going to extract.\n");
	extractFilename(&entry);
	Trace("       -[qdr] extracted\n");
	Trace("       -[qdr] FileList[entry.simpleFileName]\n");
	const AuvraString key = entry.simpleFileName;
	// A later entry with the same key replaces the earlier one; with IgnorePaths set, a/x.wav and
	// b/x.wav share the key x.wav.
	FileList[key] = entry;
	return true;
}

bool CZipReader::skipDataDescriptor()
{
	// These 4 bytes are either the signature or already the CRC, so 12 or 8 bytes remain.
	unsigned char first[4];
	if (File->Read(first, 4, 1) != 1)
		return false;
	// The descriptor's signature is optional: 16 bytes with it, 12 without.
	return File->Seek(le32(first) == kDescriptorSignature ? 12 : 8, AUVRA_SEEK_CUR) == 0;
}

bool CZipReader::sizesFromCentralDirectory(uint32_t localOffset, SZIPFileDataDescriptor& sizes)
{
	if (!CentralRead)
	{
		// Set before the attempt, so an unreadable directory is tried and logged once, not for
		// each entry that asks.
		CentralRead = true;
		// Reading the directory moves the shared position; the scan needs it back at this entry's
		// data.
		const int resume = File->Tell();
		const bool ok = readCentralDirectory();
		File->Seek(resume, AUVRA_SEEK_SET);
		if (!ok)
			LogError("sound archive %s: no readable central directory", Path.c_str());
	}
	for (const CentralSizes& c : Central)
		if (c.localOffset == localOffset)
		{
			sizes = c.sizes;
			return true;
		}
	return false;
}

bool CZipReader::readCentralDirectory()
{
	const int tail = FileSize < kMaxEndSearch ? FileSize : kMaxEndSearch;
	if (tail < kEndRecordBytes)
		return false;
	AuvraVector<unsigned char> end(std::size_t(tail), 0);
	if (File->Seek(FileSize - tail, AUVRA_SEEK_SET) != 0 || File->Read(end.data(), 1, tail) != tail)
		return false;
	// Searches backwards from the last place a whole end record fits: in a 1000-byte file that is
	// 978, where the record sits when there is no archive comment.
	int at = tail - kEndRecordBytes;
	while (at >= 0 && le32(&end[std::size_t(at)]) != kEndSignature)
		--at;
	if (at < 0)
		return false;
	const unsigned char* e = &end[std::size_t(at)];
	const uint32_t directoryBytes = le32(e + 12);
	const uint32_t directoryOffset = le32(e + 16);
	const int64_t endOffset = int64_t(FileSize) - tail + at;
	// The directory may not reach into the end record. This also bounds directoryBytes by the file
	// size before it sizes the vector and is cast to int.
	if (int64_t(directoryOffset) + directoryBytes > endOffset)
		return false;
	AuvraVector<unsigned char> dir(directoryBytes, 0);
	if (File->Seek(int(directoryOffset), AUVRA_SEEK_SET) != 0 ||
		File->Read(dir.data(), 1, int(directoryBytes)) != int(directoryBytes))
		return false;
	std::size_t p = 0;
	while (p + kCentralHeaderBytes <= dir.size() && le32(&dir[p]) == kCentralSignature)
	{
		const unsigned char* c = &dir[p];
		CentralSizes sizes;
		sizes.sizes.CRC32 = le32(c + 16);
		sizes.sizes.CompressedSize = le32(c + 20);
		sizes.sizes.UncompressedSize = le32(c + 24);
		sizes.localOffset = le32(c + 42);
		Central.push_back(sizes);
		// Each record is 46 fixed bytes followed by name, extra field and comment: an 8-byte name
		// with neither of the others moves p by 54.
		p += std::size_t(kCentralHeaderBytes) + le16(c + 28) + le16(c + 30) + le16(c + 32);
	}
	return true;
}

void CZipReader::extractFilename(SZipFileEntry* entry) const
{
	if (entry->zipFileName.empty())
	{
		entry->simpleFileName.clear();
		entry->path.clear();
		return;
	}
	if (IgnoreCase)
		lowerAscii(entry->zipFileName);
	// Sfx/Hit.wav with IgnoreCase gives path sfx/ and simple name hit.wav. A slash at index 0 does
	// not split, so /a.wav stays whole.
	const std::size_t slash = entry->zipFileName.rfind('/');
	if (slash != AuvraString::npos && slash > 0)
	{
		entry->simpleFileName = entry->zipFileName.substr(slash + 1);
		entry->path = entry->zipFileName.substr(0, slash + 1);
	}
	else
	{
		entry->simpleFileName = entry->zipFileName;
		entry->path.clear();
	}
	// The simple name becomes the FileList key, so with paths kept it must be the whole name; path
	// stays set as split.
	if (!IgnorePaths)
		entry->simpleFileName = entry->zipFileName;
}

void CZipReader::deletePathFromFilename(AuvraString& name)
{
	// Either separator is cut, so both Sfx/Hit.wav and Sfx\Hit.wav become Hit.wav.
	const std::size_t separator = name.find_last_of("\\/");
	if (separator != AuvraString::npos && separator > 0)
		name.erase(0, separator + 1);
}

bool CZipReader::getFileInfo(const char* name, int& offset, int& size) const
{
	Trace("     *[qdr] Start of getFileInfo...\n");
	if (!name)
		return false;
	AuvraString key(name);
	Trace("     *[qdr] fname is now: [ %s ]\n", key.c_str());
	if (IgnorePaths)
	{
		Trace("     *[qdr] Ignore Paths Enabled.\n");
		deletePathFromFilename(key);
		Trace("     *[qdr] deleted path from fname.\n");
		Trace("     *[qdr] fname is now: [ %s ]\n", key.c_str());
	}
	if (IgnoreCase)
	{
		Trace("     *[qdr] Ignore Case Enabled.\n");
		lowerAscii(key);
		Trace("     *[qdr] changing case from fname.\n");
		Trace("     *[qdr] fname is now: [ %s ]\n", key.c_str());
	}
	Trace("     *[qdr] Preparing List...\n");
	const auto it = FileList.find(key);
	Trace("     *[qdr] List Ready...\n");
	if (it == FileList.end())
	{
		Trace("     *[qdr] NOT FOUND IN LIST. Return false.\n");
		return false;
	}
	Trace("     *[qdr] Check For Compression Method...\n");
	// Method 0 means stored: the bytes at the offset are the content itself, so a caller can read
	// size bytes there without unpacking.
	if (it->second.header.CompressionMethod != 0)
	{
		Trace("     *[qdr] UNSUPPORTED FILE...\n");
		return false;
	}
	Trace("     *[qdr] NO COMPRESSION.\n");
	offset = it->second.fileDataPosition;
	size = int(it->second.header.DataDescriptor.UncompressedSize);
	return true;
}

} // namespace auvra
