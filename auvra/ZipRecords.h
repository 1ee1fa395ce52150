#ifndef AUVRA_ZIPRECORDS_H
#define AUVRA_ZIPRECORDS_H

#include <cstdint>

#include "auvra/AuvraMemory.h"

namespace auvra
{

//! The three numbers a local header and a data descriptor share.
struct SZIPFileDataDescriptor
{
	uint32_t CRC32;
	uint32_t CompressedSize;
	uint32_t UncompressedSize;
};

//! A zip local file header, decoded from its 30 bytes on disk (little-endian).
struct SZIPFileHeader
{
	uint32_t Sig;
	uint16_t VersionToExtract;
	uint16_t GeneralBitFlag;
	uint16_t CompressionMethod;
	uint16_t LastModFileTime;
	uint16_t LastModFileDate;
	SZIPFileDataDescriptor DataDescriptor;
	uint16_t FilenameLength;
	uint16_t ExtraFieldLength;
};

//! Bytes of a local file header on disk: the fields above, in that order, unpadded.
const int kZipLocalHeaderBytes = 30;
static_assert(kZipLocalHeaderBytes == 4 + 2 * 5 + 4 * 3 + 2 * 2, "local header fields");

//! One table value of the sound archive.
struct SZipFileEntry
{
	AuvraString zipFileName;
	AuvraString simpleFileName;
	AuvraString path;
	int32_t fileDataPosition;
	SZIPFileHeader header;
};

} // namespace auvra

#endif
