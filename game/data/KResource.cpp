/*
 * Opens data files and reads single typed values from them. The numeric readers and readTypeData
 * go through readTyped, which reads the bytes, undoes the header change and decodes by type code.
 * The file mode is asked at each call, so it must stay the same from opening a file to reading it.
 */
#include "game/data/KResource.h"

#include <cstring>

#include "core/io/CFileSystem.h"
#include "core/io/DataPreparation.h"
#include "core/os.h"
#include "game/data/DataFiles.h"
#include "game/data/TypedValue.h"

using namespace pelune;

const char* const typed_value::BadTypeMessage = "Reources::readArgTypeData  Error default case";

namespace
{

u32 readTyped(u8 type, FILE* stream, long skip)
{
	u8 bytes[4] = {0, 0, 0, 0};
	const std::size_t n = typed_value::width(type);
	// Taken before the skip, so whether a value counts as header bytes depends on where the stream
	// stood, not on where the value lies.
	const long pos = std::ftell(stream);
	if (skip)
		std::fseek(stream, skip, SEEK_CUR);
	const std::size_t got = std::fread(bytes, 1, n, stream);
	KResource::ReInterpretBuffer(bytes, pos, got);
	return typed_value::decode(type, bytes);
}

} // namespace

KResource* KResource::getInstance()
{
	static KResource handle;
	return &handle;
}

u32 KResource::ComputeHash(const char* key)
{
	u32 hash = 0;
	for (const char* p = key; p && *p; ++p)
	{
		// The signed cast gives the same hash where plain char is unsigned: byte 0xEA adds -22.
		// The key "/a" gives 92 * 31 + 97 = 2949.
		const s8 c = *p == '/' ? '\\' : static_cast<s8>(*p);
		hash = hash * 31u + static_cast<u32>(static_cast<s32>(c));
	}
	return hash;
}

char* KResource::lowerCase(char* text)
{
	for (char* p = text; p && *p; ++p)
		if (*p >= 'A' && *p <= 'Z')
			*p = static_cast<char>(*p - 'A' + 'a');
	return text;
}

void KResource::ReInterpretBuffer(u8* bytes, long pos, std::size_t count)
{
	if (DataFiles::UsesEngineFileSystem())
		io::prep::restoreHeader(bytes, pos, count);
}

io::CFilePtr KResource::openDataFile(const char* name)
{
	if (!name)
		return io::CFilePtr();
	if (DataFiles::UsesEngineFileSystem())
		return io::CFileSystem::open(name, "rb");
	return io::CFile::openPath(name, "rb", false);
}

s32 KResource::readByte(FILE* stream, long skip)
{
	return static_cast<s32>(readTyped(ETC_BYTE, stream, skip));
}

s32 KResource::readShort(FILE* stream, long skip)
{
	return static_cast<s32>(readTyped(ETC_SHORT, stream, skip));
}

s32 KResource::readInt(FILE* stream, long skip)
{
	return static_cast<s32>(readTyped(ETC_INT, stream, skip));
}

u32 KResource::readUByte(FILE* stream, long skip)
{
	return readTyped(ETC_UBYTE, stream, skip);
}

u32 KResource::readUShort(FILE* stream, long skip)
{
	return readTyped(ETC_USHORT, stream, skip);
}

u32 KResource::readUInt(FILE* stream, long skip)
{
	return readTyped(ETC_UINT, stream, skip);
}

u32 KResource::readFlotBig(FILE* stream, long skip)
{
	return readTyped(ETC_FLOAT_BIG, stream, skip);
}

s32 KResource::readTypeData(u8 type, FILE* stream, long skip)
{
	// Checked before readTyped, which would read nothing for a width of 0 yet still move the
	// stream by skip.
	if (typed_value::width(type) == 0)
	{
		os::Printer::log(typed_value::BadTypeMessage, ELL_ERROR);
		return -1;
	}
	return static_cast<s32>(readTyped(type, stream, skip));
}
