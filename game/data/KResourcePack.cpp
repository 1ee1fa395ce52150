/*
 * Looks an entry up in a script pack by the hash of its name and decodes it into a new buffer.
 * loadEntry builds the key and opens the pack, findEntry searches the index, readEntry checks the
 * entry's header and decodeEntry runs the LZMA decoder. Each step relies on the bounds checked by
 * the one before. The two public methods differ only in the flag that lower-cases the name and
 * undoes the header change.
 */
#include <lzma.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "core/os.h"
#include "game/data/KResource.h"

using namespace pelune;

namespace
{

const long CountOffset = 4;
const long IndexOffset = 8;
// The decoded size in 4 bytes, low byte first, then the LZMA properties byte.
const std::size_t EntryHeaderSize = 5;
//! No LZMA stream decodes to more than this many bytes per stream byte, so a larger
//! stated size is a damaged entry, refused before its memory is taken.
const u64 MaxExpansion = 1u << 15;

// Leaves the stream at its start, which findEntry needs for its skip to the count.
long fileSize(FILE* f)
{
	if (std::fseek(f, 0, SEEK_END) != 0)
		return -1;
	const long size = std::ftell(f);
	return std::fseek(f, 0, SEEK_SET) == 0 ? size : -1;
}

void logMissingEntry(const char* pack, const char* name)
{
	os::Printer::logf(ELL_ERROR,
		"\n============= Error :  getResource %s의 %s파일이 사이즈가 0임 파일 이름이 잘못되었을 확율이 가장큼 %s 를 "
		"확인바람 ================\n",
		pack, name, name);
}

//! Finds the entry of the hash: its offset and length, both inside the file.
bool findEntry(FILE* f, long size, u32 hash, const char* pack, const char* name, u32& offset, u32& length)
{
	const u32 count = KResource::readUInt(f, CountOffset);
	// A size below 8 is refused first, as the unsigned subtraction would wrap. A file of 40 bytes
	// has room for 4 records, so for at most 3 entries.
	if (size < IndexOffset || static_cast<u64>(count) + 1 > (static_cast<u64>(size) - IndexOffset) / 8)
	{
		os::Printer::logf(ELL_ERROR, "Script pack %s: an index of %u entries does not fit in the file", pack, count);
		return false;
	}
	std::vector<u8> index((static_cast<std::size_t>(count) + 1) * 8);
	if (std::fseek(f, IndexOffset, SEEK_SET) != 0 || std::fread(index.data(), 1, index.size(), f) != index.size())
	{
		os::Printer::logf(ELL_ERROR, "Script pack %s: cannot read its index", pack);
		return false;
	}
	for (u32 i = 0; i < count; ++i)
	{
		if (core::readLE32(&index[i * 8]) != hash)
			continue;
		offset = core::readLE32(&index[i * 8 + 4]);
		// An entry ends where the next record's offset begins; the index holds one record more
		// than count to close the last entry.
		const u32 next = core::readLE32(&index[i * 8 + 12]);
		length = next - offset;
		if (next < offset || next > static_cast<u64>(size))
		{
			os::Printer::logf(ELL_ERROR, "Script pack %s: entry %s lies outside the file", pack, name);
			return false;
		}
		// An empty entry is reported like a missing one, and later records of the same hash are
		// not tried.
		if (length == 0)
			break;
		if (length < EntryHeaderSize)
		{
			os::Printer::logf(ELL_ERROR, "Script pack %s: entry %s is shorter than its header", pack, name);
			return false;
		}
		return true;
	}
	logMissingEntry(pack, name);
	return false;
}

//! Raw LZMA1 of a known decoded size, with or without an end marker.
bool decodeEntry(const u8* stream, std::size_t streamSize, u8 properties, u8* out, u32 size)
{
	lzma_options_lzma options;
	std::memset(&options, 0, sizeof(options));
	// The byte packs (pb * 5 + lp) * 9 + lc: 93 gives pb 2, lp 0 and lc 3.
	options.pb = properties / 45;
	options.lp = (properties % 45) / 9;
	options.lc = properties % 9;
	// No match can reach back past the start of the output, so a dictionary of the decoded size is
	// enough.
	options.dict_size = size < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : size;
	options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
	lzma_set_ext_size(options, size);
	const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

	lzma_stream z = LZMA_STREAM_INIT;
	if (lzma_raw_decoder(&z, filters) != LZMA_OK)
		return false;
	z.next_in = stream;
	z.avail_in = streamSize;
	z.next_out = out;
	z.avail_out = size;
	const lzma_ret ret = lzma_code(&z, LZMA_FINISH);
	// Without an end marker the decoder may stop with LZMA_OK or LZMA_BUF_ERROR once the output is
	// full, so the byte count must match as well.
	const bool whole = z.total_out == size && (ret == LZMA_STREAM_END || ret == LZMA_OK || ret == LZMA_BUF_ERROR);
	lzma_end(&z);
	return whole;
}

char* readEntry(FILE* f, u32 offset, u32 entryLength, const char* pack, const char* name, bool restore,
	u32& outLength)
{
	std::vector<u8> entry(entryLength);
	if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(entry.data(), 1, entryLength, f) != entryLength)
	{
		os::Printer::logf(ELL_ERROR, "Script pack %s: cannot read entry %s", pack, name);
		return nullptr;
	}
	const u32 size = core::readLE32(entry.data());
	const u8 properties = entry[4];
	const std::size_t streamSize = entryLength - EntryHeaderSize;
	// The limit of 225 keeps pb within 4. A stream of 10 bytes may state a size of up to 327680.
	if (properties >= 9 * 5 * 5 || static_cast<u64>(size) > static_cast<u64>(streamSize) * MaxExpansion)
	{
		os::Printer::logf(ELL_ERROR, "Script pack %s: entry %s has a bad header", pack, name);
		return nullptr;
	}
	char* text = new (std::nothrow) char[static_cast<std::size_t>(size) + 2];
	if (!text)
	{
		os::Printer::logf(ELL_ERROR, "Script pack %s: no memory for entry %s", pack, name);
		return nullptr;
	}
	u8* bytes = reinterpret_cast<u8*>(text);
	if (!decodeEntry(entry.data() + EntryHeaderSize, streamSize, properties, bytes, size))
	{
		os::Printer::logf(ELL_ERROR, "Script pack %s: entry %s does not decode to its %u bytes", pack, name, size);
		delete[] text;
		return nullptr;
	}
	// Position 0 here is the start of the decoded text, not of the pack.
	if (restore)
		KResource::ReInterpretBuffer(bytes, 0, size);
	text[size] = ' ';
	text[size + 1] = 0;
	outLength = size + 2;
	return text;
}

char* loadEntry(const char* pack, const char* name, bool lower, u32& length)
{
	// Cleared first, so that a null result leaves it 0; readEntry sets it on success alone.
	length = 0;
	if (!pack || !name)
		return nullptr;
	// Keys begin with a slash, which ComputeHash takes as a backslash; with lower set, Main.lua is
	// looked up as /main.lua.
	std::string key = std::string("/") + name;
	if (lower)
		KResource::lowerCase(&key[0]);
	const u32 hash = KResource::ComputeHash(key.c_str());

	io::CFilePtr file = KResource::openDataFile(pack);
	if (!file)
	{
		os::Printer::logf(ELL_ERROR, "============= ERROR  getReource 파일 없음!!!!!!!!! %s [%s] ================", pack,
			name);
		return nullptr;
	}
	FILE* f = file->getStream();
	const long size = fileSize(f);
	u32 offset = 0;
	u32 entryLength = 0;
	if (size < 0 || !findEntry(f, size, hash, pack, name, offset, entryLength))
		return nullptr;
	return readEntry(f, offset, entryLength, pack, name, lower, length);
}

} // namespace

char* KResource::getResource(const char* pack, const char* name, u32& length)
{
	return loadEntry(pack, name, true, length);
}

char* KResource::getODSData(const char* pack, const char* name, u32& length)
{
	return loadEntry(pack, name, false, length);
}
