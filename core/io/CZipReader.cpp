#include "core/io/CZipReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <zlib.h>

#include "core/ByteReader.h"
#include "core/os.h"
#include "core/io/CLimitReadFile.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/IReadFile.h"
#include "core/io/ArchiveNames.h"
#include "core/io/heapsort.h"

namespace pelune
{
namespace io
{

namespace
{

// Deflate cannot expand data by more than this factor.
const u64 DEFLATE_MAX_RATIO = 1032;

void logEntry(const char* text, const core::stringc& name)
{
	os::Printer::log(text, name.c_str(), ELL_ERROR);
}

//! Inflates exactly outSize bytes of raw deflate data.
bool inflateAll(const void* in, u32 inSize, void* out, u32 outSize)
{
	z_stream stream;
	std::memset(&stream, 0, sizeof(stream));
	stream.next_in = static_cast<Bytef*>(const_cast<void*>(in));
	stream.avail_in = inSize;
	stream.next_out = static_cast<Bytef*>(out);
	stream.avail_out = outSize;
	if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
		return false;
	const int err = inflate(&stream, Z_FINISH);
	const bool ok = err == Z_STREAM_END && stream.total_out == outSize;
	inflateEnd(&stream);
	return ok;
}

} // namespace

bool SZipFileEntry::operator<(const SZipFileEntry& other) const
{
	return archive::lessName(simpleFileName, other.simpleFileName);
}

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths, bool headerDump)
	: File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths), Flags(0), FileSize(0),
	  DumpHeaders(false), CentralState(0), CentralStart(0)
{
	if (File)
	{
		File->grab();
		scan(headerDump);
	}
}

CZipReader::CZipReader(const char* filename, bool ignoreCase, bool ignorePaths, bool headerDump)
	: File(createReadFile(filename)), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths), Flags(0),
	  FileSize(0), DumpHeaders(false), CentralState(0), CentralStart(0)
{
	if (File)
		scan(headerDump);
}

CZipReader::CZipReader(bool ignoreCase, bool ignorePaths)
	: File(0), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths), Flags(0), FileSize(0),
	  DumpHeaders(false), CentralState(0), CentralStart(0)
{
}

CZipReader::~CZipReader()
{
	if (File)
		File->drop();
}

void CZipReader::scan(bool headerDump)
{
	FileSize = File->getSize();
	DumpHeaders = headerDump && strcasecmp(File->getFileName(), "file000aa1.dat") == 0;
	while (scanLocalHeader())
	{
	}
	if (FileList.size() > 1)
		core::heapsort(&FileList[0], static_cast<int>(FileList.size()));
	// The directory only served entries with deferred sizes.
	Central.clear();
	Central.shrink_to_fit();
}

bool CZipReader::scanLocalHeader()
{
	u8 raw[ZIP_LOCAL_HEADER_SIZE];
	std::memset(raw, 0, sizeof(raw));
	const long headerPos = File->getPos();
	File->read(raw, sizeof(raw));

	SZipFileEntry entry;
	SZIPFileDataHeader& h = entry.header;
	core::ByteReader r(raw, sizeof(raw));
	r.readU32(h.Sig);
	r.readU16(h.VersionToExtract);
	r.readU16(h.GeneralBitFlag);
	r.readU16(h.CompressionMethod);
	r.readU16(h.LastModFileTime);
	r.readU16(h.LastModFileDate);
	r.readU32(h.DataDescriptor.CRC32);
	r.readU32(h.DataDescriptor.CompressedSize);
	r.readU32(h.DataDescriptor.UncompressedSize);
	r.readU16(h.FilenameLength);
	r.readU16(h.ExtraFieldLength);

	if (DumpHeaders)
		dumpHeader(h);
	if (h.Sig != ZIP_LOCAL_HEADER_SIG)
		return false;

	const long nameEnd = headerPos + static_cast<long>(ZIP_LOCAL_HEADER_SIZE) + h.FilenameLength;
	const long dataStart = nameEnd + h.ExtraFieldLength;
	if (dataStart > FileSize)
	{
		os::Printer::log("Zip entry header runs past the end of the archive", File->getFileName(), ELL_ERROR);
		return false;
	}

	if ((h.GeneralBitFlag & 8) != 0)
	{
		// Sizes follow the data; take them from the central directory.
		const SCentralRecord* c =
			(CentralState == 0 && !loadCentralDirectory()) ? 0 : findCentralRecord(static_cast<u32>(headerPos));
		if (!c)
		{
			os::Printer::log("Zip entry with a data descriptor has no central directory record",
				File->getFileName(), ELL_ERROR);
			return false;
		}
		h.DataDescriptor.CRC32 = c->CRC32;
		h.DataDescriptor.CompressedSize = c->CompressedSize;
		h.DataDescriptor.UncompressedSize = c->UncompressedSize;
	}

	if (static_cast<u64>(dataStart) + h.DataDescriptor.CompressedSize > static_cast<u64>(FileSize)
		|| dataStart > 0x7fffffffL)
	{
		os::Printer::log("Zip entry is larger than the archive", File->getFileName(), ELL_ERROR);
		return false;
	}

	char name[ZIP_MAX_NAME_LENGTH + 1];
	const bool nameFits = h.FilenameLength <= ZIP_MAX_NAME_LENGTH;
	if (nameFits)
	{
		const s32 got = File->read(name, h.FilenameLength);
		if (got != static_cast<s32>(h.FilenameLength))
			return false;
		name[h.FilenameLength] = 0;
		entry.zipFileName = name; // up to the first zero byte
		extractFilename(&entry);
	}
	else
		os::Printer::log("Zip entry name too long, entry skipped", File->getFileName(), ELL_ERROR);

	entry.fileDataPosition = static_cast<s32>(dataStart);
	u32 next;
	if ((h.GeneralBitFlag & 8) != 0)
		next = nextLocalHeaderAfter(static_cast<u32>(dataStart + h.DataDescriptor.CompressedSize));
	else
		next = static_cast<u32>(dataStart + h.DataDescriptor.CompressedSize);
	if (!File->seek(static_cast<long>(next), false))
		return false;

	if (!nameFits)
		return true;
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "   [qdr] FileList Add: %s", name);
	FileList.push_back(entry);
	return true;
}

bool CZipReader::loadCentralDirectory()
{
	CentralState = 2;
	const long keep = File->getPos();
	const long tail = std::min<long>(FileSize, static_cast<long>(ZIP_END_OF_CENTRAL_SIZE) + 0xFFFF);
	if (tail < static_cast<long>(ZIP_END_OF_CENTRAL_SIZE))
		return false;
	std::vector<u8, core::SAllocator<u8> > buf(static_cast<std::size_t>(tail));
	bool ok = File->seek(FileSize - tail, false) && File->read(&buf[0], static_cast<u32>(tail)) == tail;
	u32 cdSize = 0, cdOffset = 0;
	u16 count = 0;
	if (ok)
	{
		ok = false;
		for (long i = tail - static_cast<long>(ZIP_END_OF_CENTRAL_SIZE); i >= 0; --i)
		{
			if (core::readLE32(&buf[i]) != ZIP_END_OF_CENTRAL_SIG)
				continue;
			count = core::readLE16(&buf[i + 10]);
			cdSize = core::readLE32(&buf[i + 12]);
			cdOffset = core::readLE32(&buf[i + 16]);
			ok = static_cast<u64>(cdOffset) + cdSize <= static_cast<u64>(FileSize - tail + i);
			break;
		}
	}
	if (ok)
	{
		buf.resize(cdSize);
		ok = cdSize == 0
			|| (File->seek(static_cast<long>(cdOffset), false)
				&& File->read(&buf[0], cdSize) == static_cast<s32>(cdSize));
	}
	if (ok)
	{
		core::ByteReader cd(buf.empty() ? 0 : &buf[0], cdSize);
		for (u32 i = 0; i < count; ++i)
		{
			u32 sig = 0;
			SCentralRecord c;
			u16 n = 0, m = 0, k = 0;
			if (!cd.readU32(sig) || sig != ZIP_CENTRAL_HEADER_SIG || !cd.skip(12) || !cd.readU32(c.CRC32)
				|| !cd.readU32(c.CompressedSize) || !cd.readU32(c.UncompressedSize) || !cd.readU16(n)
				|| !cd.readU16(m) || !cd.readU16(k) || !cd.skip(8) || !cd.readU32(c.LocalOffset)
				|| !cd.skip(static_cast<std::size_t>(n) + m + k))
				break;
			Central.push_back(c);
		}
		std::sort(Central.begin(), Central.end());
		CentralStart = cdOffset;
		CentralState = 1;
	}
	File->seek(keep, false);
	return CentralState == 1;
}

const CZipReader::SCentralRecord* CZipReader::findCentralRecord(u32 localOffset) const
{
	SCentralRecord key = { localOffset, 0, 0, 0 };
	auto it = std::lower_bound(Central.begin(), Central.end(), key);
	if (it == Central.end() || it->LocalOffset != localOffset)
		return 0;
	return &*it;
}

u32 CZipReader::nextLocalHeaderAfter(u32 position) const
{
	// The data descriptor lies between the data and the next header.
	SCentralRecord key = { position, 0, 0, 0 };
	auto it = std::lower_bound(Central.begin(), Central.end(), key);
	if (it != Central.end() && it->LocalOffset < CentralStart)
		return it->LocalOffset;
	return CentralStart;
}

void CZipReader::extractFilename(SZipFileEntry* entry)
{
	if (entry->header.FilenameLength == 0)
		return;
	archive::nameEntry(entry->zipFileName, IgnoreCase, IgnorePaths, entry->simpleFileName, entry->path);
}

s32 CZipReader::findFile(const char* filename) const
{
	return archive::findByName(FileList, filename, IgnoreCase, IgnorePaths);
}

IReadFile* CZipReader::openFile(const char* filename)
{
	const s32 index = findFile(filename);
	return index < 0 ? 0 : openFile(index);
}

const SZipFileEntry* CZipReader::getFileInfo(s32 index) const
{
	return archive::entryAt(FileList, index);
}

IReadFile* CZipReader::openFile(s32 index)
{
	if (!File || index < 0 || index >= getFileCount())
		return 0;
	const SZipFileEntry& e = FileList[static_cast<std::size_t>(index)];
	// Without the key an encrypted entry's bytes are its cipher text.
	if (e.header.GeneralBitFlag & 1)
	{
		logEntry("Zip entry is encrypted", e.simpleFileName);
		return 0;
	}
	switch (e.header.CompressionMethod)
	{
	case 0:
	{
		if (!File->seek(e.fileDataPosition, false))
			return 0;
		// The window is what the archive holds for the entry.
		const long size = static_cast<long>(e.header.DataDescriptor.CompressedSize);
		CLimitReadFile* f;
		if (Flags & 1)
			f = new (memory::EMH_DEFAULT)
				CLimitReadFile(File, size, e.simpleFileName.c_str(), e.simpleFileName.c_str());
		else
			f = new (memory::EMH_DEFAULT) CLimitReadFile(File, size, e.simpleFileName.c_str());
		if (f && !f->isOpen())
		{
			f->drop();
			return 0;
		}
		return f;
	}
	case 8:
		return inflateEntry(e);
	default:
		logEntry("file has unsupported compression method.", e.simpleFileName);
		return 0;
	}
}

IReadFile* CZipReader::inflateEntry(const SZipFileEntry& e)
{
	const u32 csize = e.header.DataDescriptor.CompressedSize;
	const u32 usize = e.header.DataDescriptor.UncompressedSize;
	if (static_cast<u64>(usize) > static_cast<u64>(csize) * DEFLATE_MAX_RATIO + 64)
	{
		logEntry("Error decompressing", e.simpleFileName);
		return 0;
	}
	char* out = new (memory::EMH_DEFAULT) char[usize ? usize : 1];
	if (!out)
	{
		logEntry("Not enough memory for decompressing", e.simpleFileName);
		return 0;
	}
	// Where the archive's bytes can be viewed (in memory or mapped) they are inflated in place.
	const u8* data = File->view(e.fileDataPosition, csize);
	char* in = data ? 0 : new (memory::EMH_DEFAULT) char[csize ? csize : 1];
	if (!data && !in)
	{
		logEntry("Not enough memory for decompressing", e.simpleFileName);
		delete[] out;
		return 0;
	}
	const bool ok = (data || (File->seek(e.fileDataPosition, false)
							  && File->read(in, csize) == static_cast<s32>(csize)))
		&& inflateAll(data ? static_cast<const void*>(data) : in, csize, out, usize);
	delete[] in;
	if (!ok)
	{
		logEntry("Error decompressing", e.simpleFileName);
		delete[] out;
		return 0;
	}
	return createMemoryReadFile(out, static_cast<long>(usize), e.zipFileName.c_str(), true);
}

bool CZipReader::isValid(IReadFile* file)
{
	if (!file)
		return false;
	const long pos = file->getPos();
	u8 sig[4] = { 0, 0, 0, 0 };
	file->seek(0, false);
	file->read(sig, 4);
	file->seek(pos, false);
	return core::readLE32(sig) == ZIP_LOCAL_HEADER_SIG;
}

bool CZipReader::isValid(const char* filename)
{
	IReadFile* f = createReadFile(filename);
	if (!f)
		return false;
	const bool valid = isValid(f);
	f->drop();
	return valid;
}

void CZipReader::dumpHeader(const SZIPFileDataHeader& h) const
{
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       [ %s ]", File->getFileName());
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       +------------------- PELUNE Header of this File -------------------->");
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |                                         ");
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |               entry.header.Sig = [ 0x%X ]  sizeof = { %d } ", h.Sig, 4);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |  entry.header.VersionToExtract = [ 0x%X ]        sizeof = { %d } ",
		static_cast<unsigned>(h.VersionToExtract), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |    entry.header.GeneralBitFlag = [ 0x%X ]        sizeof = { %d } ",
		static_cast<unsigned>(h.GeneralBitFlag), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       | entry.header.CompressionMethod = [ 0x%X ]        sizeof = { %d } ",
		static_cast<unsigned>(h.CompressionMethod), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |   entry.header.LastModFileTime = [ 0x%X ] sizeof = { %d } ",
		static_cast<unsigned>(h.LastModFileTime), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |   entry.header.LastModFileDate = [ 0x%X ]     sizeof = { %d } ",
		static_cast<unsigned>(h.LastModFileDate), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |    entry.header.DataDescriptor = [ 0x%X ] sizeof = { %d } ", h.DataDescriptor.CRC32, 12);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |    entry.header.FilenameLength = [ 0x%X ]       sizeof = { %d } ",
		static_cast<unsigned>(h.FilenameLength), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |  entry.header.ExtraFieldLength = [ 0x%X ]        sizeof = { %d } ",
		static_cast<unsigned>(h.ExtraFieldLength), 2);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       |                                         ");
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "       +------------------------------------------------------------------->");
}

} // namespace io
} // namespace pelune
