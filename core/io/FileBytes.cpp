/*
 * Reads a whole file in 4096-byte chunks, and replaces one by way of a temporary file beside it,
 * so the target changes only through the final rename.
 */
#include "core/io/FileBytes.h"

#include <unistd.h>

#include <cstdio>

namespace pelune
{
namespace io
{

bool ReadFileBytes(const std::string& path, std::vector<u8>& bytes)
{
	std::FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return false;
	bytes.clear();
	u8 chunk[4096];
	std::size_t got = 0;
	while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
		bytes.insert(bytes.end(), chunk, chunk + got);
	// fread gives 0 both at the end and on an error; ferror tells them apart while the stream is
	// open.
	const bool failed = std::ferror(f) != 0;
	std::fclose(f);
	return !failed;
}

bool WriteFileReplacing(const std::string& path, const u8* bytes, std::size_t size, ReplaceHook hook)
{
	const std::string temporary = path + ".tmp";
	std::FILE* f = std::fopen(temporary.c_str(), "wb");
	if (!f)
		return false;
	bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
	ok = std::fflush(f) == 0 && ok;
	// The bytes must reach the disk before the rename makes them the target.
	ok = ::fsync(::fileno(f)) == 0 && ok;
	ok = std::fclose(f) == 0 && ok;
	if (ok && hook)
		hook(temporary.c_str());
	if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
	{
		std::remove(temporary.c_str());
		return false;
	}
	return true;
}

} // namespace io
} // namespace pelune
