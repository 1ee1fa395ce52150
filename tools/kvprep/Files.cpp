/*
 * Whole-file reading and writing through binary C stdio; each failure prints a message to stderr
 * and returns false.
 */
#include "tools/kvprep/Files.h"

#include <cstdio>

using pelune::u8;

namespace kvprep
{

bool readAll(const char* path, std::vector<u8>& data)
{
	FILE* f = std::fopen(path, "rb");
	if (!f)
	{
		std::fprintf(stderr, "kvprep: cannot open %s\n", path);
		return false;
	}
	u8 buf[65536];
	std::size_t n;
	while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
		data.insert(data.end(), buf, buf + n);
	// fread gives 0 both at the end and on error.
	const bool ok = !std::ferror(f);
	std::fclose(f);
	if (!ok)
		std::fprintf(stderr, "kvprep: cannot read %s\n", path);
	return ok;
}

bool writeAll(const char* path, const std::vector<u8>& data)
{
	FILE* f = std::fopen(path, "wb");
	if (!f)
	{
		std::fprintf(stderr, "kvprep: cannot create %s\n", path);
		return false;
	}
	bool ok = data.empty() || std::fwrite(&data[0], 1, data.size(), f) == data.size();
	// fclose stands first so it runs even after a short write; flushing can fail here.
	ok = std::fclose(f) == 0 && ok;
	if (!ok)
		std::fprintf(stderr, "kvprep: cannot write %s\n", path);
	return ok;
}

} // namespace kvprep
