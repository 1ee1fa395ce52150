/*
 * Streams a zip archive of uncompressed entries: each one's local header, name and bytes go out at
 * once, while its central record and name are kept in memory. close then writes those records and
 * the end record behind the data. Offset and CentralDirectorySize grow with each entry accepted,
 * so the directory can be written without seeking back. Everything goes through put, whose Failed
 * flag stays set after the first short write and decides what close returns.
 */
#include "core/io/CZipWriter.h"

#include <boost/crc.hpp>

#include "core/ByteReader.h"
#include "core/os.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/io/ZipSignatures.h"

namespace pelune
{
namespace io
{

namespace
{
// 1980-01-01 00:00:00, the earliest time the format holds: archives come out the same every time.
const u16 FIXED_TIME = 0;
// Day in bits 0 to 4, month from bit 5, years since 1980 from bit 9: 0 + 32 + 1 = 33 is 1 January
// 1980.
const u16 FIXED_DATE = (1 << 5) | 1;
} // namespace

CZipWriter::CZipWriter(IWriteFile* file)
	: File(file), Closed(false), Failed(false), Offset(0), CentralDirectorySize(0)
{
}

CZipWriter::~CZipWriter()
{
	close();
}

bool CZipWriter::put(const void* data, u32 size)
{
	if (size == 0)
		return true;
	if (!File || File->write(data, size) != static_cast<s32>(size))
	{
		// Only the first short write is logged; later ones just return false.
		if (!Failed)
			os::Printer::log("Could not write zip archive", File ? File->getFileName() : "", ELL_ERROR);
		Failed = true;
		return false;
	}
	return true;
}

bool CZipWriter::addNewFile(const core::stringc& name, const void* data, u32 size)
{
	if (Closed)
	{
		os::Printer::log("Zip archive already closed, entry not added", name.c_str(), ELL_ERROR);
		return false;
	}
	if (!data && size)
		return false;
	boost::crc_32_type crc;
	crc.process_bytes(data, size);

	SZIPCDFileHeader h;
	h.Sig = ZIP_CENTRAL_HEADER_SIG;
	h.VersionMadeBy = 10;
	h.VersionToExtract = 10;
	h.GeneralBitFlag = 0;
	h.CompressionMethod = 0;
	h.LastModFileTime = FIXED_TIME;
	h.LastModFileDate = FIXED_DATE;
	h.CRC32 = crc.checksum();
	h.CompressedSize = size;
	h.UncompressedSize = size;
	h.FilenameLength = static_cast<u16>(name.size());
	h.ExtraFieldLength = 0;
	h.FileCommentLength = 0;
	h.DiskNumberStart = 0;
	h.InternalFileAttributes = 0;
	h.ExternalFileAttributes = 0;
	// Taken before Offset moves past this entry: with a 5-byte name and 10 bytes of data, the
	// first entry is at 0 and the next at 30 + 5 + 10 = 45.
	h.RelativeOffsetOfLocalHeader = Offset;
	Headers.push_back(h);
	Names.push_back(name);

	CentralDirectorySize += ZIP_CENTRAL_HEADER_SIZE + h.FilenameLength;
	Offset += ZIP_LOCAL_HEADER_SIZE + h.FilenameLength + size;

	u8 local[ZIP_LOCAL_HEADER_SIZE];
	core::writeLE32(local + 0, ZIP_LOCAL_HEADER_SIG);
	core::writeLE16(local + 4, h.VersionToExtract);
	core::writeLE16(local + 6, h.GeneralBitFlag);
	core::writeLE16(local + 8, h.CompressionMethod);
	core::writeLE16(local + 10, h.LastModFileTime);
	core::writeLE16(local + 12, h.LastModFileDate);
	core::writeLE32(local + 14, h.CRC32);
	core::writeLE32(local + 18, h.CompressedSize);
	core::writeLE32(local + 22, h.UncompressedSize);
	core::writeLE16(local + 26, h.FilenameLength);
	core::writeLE16(local + 28, h.ExtraFieldLength);
	// Each put stands left of && ok, so the later parts are still attempted after a failure, and
	// one short write makes the result false.
	bool ok = put(local, ZIP_LOCAL_HEADER_SIZE);
	ok = put(name.data(), h.FilenameLength) && ok;
	ok = put(data, size) && ok;
	return ok;
}

bool CZipWriter::addNewFile(const core::stringc& name, IReadFile* file)
{
	if (!file)
		return false;
	const long left = file->getSize() - file->getPos();
	// A position at or past the end gives an empty entry.
	const u32 size = left > 0 ? static_cast<u32>(left) : 0;
	// The read count comes back as s32, so a larger size could not be checked against it.
	if (left > 0x7fffffffL)
	{
		os::Printer::log("Zip entry source too large", name.c_str(), ELL_ERROR);
		return false;
	}
	char* buffer = new (memory::EMH_DEFAULT) char[size ? size : 1];
	if (!buffer)
	{
		os::Printer::log("Not enough memory for zip entry", name.c_str(), ELL_ERROR);
		return false;
	}
	bool ok = file->read(buffer, size) == static_cast<s32>(size);
	if (ok)
		ok = addNewFile(name, buffer, size);
	else
		os::Printer::log("Could not read zip entry source, entry not added", name.c_str(), ELL_ERROR);
	delete[] buffer;
	return ok;
}

bool CZipWriter::close()
{
	if (Closed)
		return !Failed;
	// Set before writing, so a later call, such as the destructor's, adds no second directory and
	// only repeats the result.
	Closed = true;
	for (std::size_t i = 0; i < Headers.size(); ++i)
	{
		const SZIPCDFileHeader& h = Headers[i];
		u8 c[ZIP_CENTRAL_HEADER_SIZE];
		core::writeLE32(c + 0, h.Sig);
		core::writeLE16(c + 4, h.VersionMadeBy);
		core::writeLE16(c + 6, h.VersionToExtract);
		core::writeLE16(c + 8, h.GeneralBitFlag);
		core::writeLE16(c + 10, h.CompressionMethod);
		core::writeLE16(c + 12, h.LastModFileTime);
		core::writeLE16(c + 14, h.LastModFileDate);
		core::writeLE32(c + 16, h.CRC32);
		core::writeLE32(c + 20, h.CompressedSize);
		core::writeLE32(c + 24, h.UncompressedSize);
		core::writeLE16(c + 28, h.FilenameLength);
		core::writeLE16(c + 30, h.ExtraFieldLength);
		core::writeLE16(c + 32, h.FileCommentLength);
		core::writeLE16(c + 34, h.DiskNumberStart);
		core::writeLE16(c + 36, h.InternalFileAttributes);
		core::writeLE32(c + 38, h.ExternalFileAttributes);
		core::writeLE32(c + 42, h.RelativeOffsetOfLocalHeader);
		put(c, ZIP_CENTRAL_HEADER_SIZE);
		put(Names[i].data(), h.FilenameLength);
	}
	u8 end[ZIP_END_OF_CENTRAL_SIZE];
	const u16 count = static_cast<u16>(Headers.size());
	core::writeLE32(end + 0, ZIP_END_OF_CENTRAL_SIG);
	core::writeLE16(end + 4, 0);
	core::writeLE16(end + 6, 0);
	core::writeLE16(end + 8, count);
	core::writeLE16(end + 10, count);
	core::writeLE32(end + 12, CentralDirectorySize);
	// The loop above leaves Offset alone, so it is still the end of the entry data, where the
	// central directory starts.
	core::writeLE32(end + 16, Offset);
	core::writeLE16(end + 20, 0);
	put(end, ZIP_END_OF_CENTRAL_SIZE);
	if (File)
		File->flush();
	return !Failed;
}

} // namespace io
} // namespace pelune
