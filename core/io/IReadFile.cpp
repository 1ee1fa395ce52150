/*
 * Default readAsync for files without a background read: it reads on the calling thread, and any
 * callback has run before it returns.
 */
#include "core/io/IReadFile.h"

namespace pelune
{
namespace io
{

bool IReadFile::readAsync(void* buffer, u32 count, ReadAsyncCallback callback, void* user)
{
	const s32 n = read(buffer, count);
	if (callback)
		callback(n, n > 0 ? 0 : 1, this, user);
	return true;
}

bool IReadFile::readAsync(void* buffer, u32 count, long position, ReadAsyncCallback callback, void* user)
{
	seek(position, false);
	return readAsync(buffer, count, callback, user);
}

} // namespace io
} // namespace pelune
