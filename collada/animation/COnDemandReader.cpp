/*
 * Range-checked reads from a reference-counted file; with a null file every read fails.
 */
#include "collada/animation/COnDemandReader.h"

#include "core/io/IReadFile.h"

namespace pelune
{
namespace collada
{

COnDemandReader::COnDemandReader(io::IReadFile* file) : File(file)
{
	if (File)
		File->grab();
}

COnDemandReader::~COnDemandReader()
{
	if (File)
		File->drop();
}

bool COnDemandReader::read(u32 size, u32 offset, void* buffer)
{
	// Widened to u64 because offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
	// pass the check.
	if (!File || File->getSize() < 0 || static_cast<u64>(offset) + size > static_cast<u64>(File->getSize()))
		return false;
	if (!File->seek(static_cast<long>(offset), false))
		return false;
	return File->read(buffer, size) == static_cast<s32>(size);
}

} // namespace collada
} // namespace pelune
