/*
 * Serves res::FileReader calls from an engine file, narrowing positions and sizes to s32.
 */
#include "collada/resource/CResFileReader.h"

#include "core/io/IReadFile.h"

namespace pelune
{
namespace collada
{

s32 CResFileReader::tell() { return static_cast<s32>(File->getPos()); }

s32 CResFileReader::read(void* buffer, s32 count)
{
	return count > 0 ? File->read(buffer, static_cast<u32>(count)) : 0;
}

bool CResFileReader::seek(s32 position, bool relative) { return File->seek(position, relative); }

s32 CResFileReader::getSize()
{
	// A size above 0x7FFFFFFF does not fit in s32 and is reported as -1.
	const long size = File->getSize();
	return size > 0x7FFFFFFFL ? -1 : static_cast<s32>(size);
}

} // namespace collada
} // namespace pelune
