#ifndef KV_FUZZ_GAMEDATAFUZZ_H
#define KV_FUZZ_GAMEDATAFUZZ_H

// The game's data readers open files by name: each run writes the fuzzed bytes to one
// file of a private folder in memory-backed storage, which becomes the working folder.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace gamedatafuzz
{

inline char* scratchFolder()
{
	static char folder[32];
	return folder;
}

//! Removes the input file and the folder when the fuzzer exits.
inline void removeScratchFolder()
{
	std::remove("fuzz.she");
	std::remove("fuzz.pack");
	if (chdir("/") == 0)
		rmdir(scratchFolder());
}

inline void enterScratchFolder()
{
	std::strcpy(scratchFolder(), "/dev/shm/kvfuzz-XXXXXX");
	if (!mkdtemp(scratchFolder()))
	{
		std::strcpy(scratchFolder(), "/tmp/kvfuzz-XXXXXX");
		if (!mkdtemp(scratchFolder()))
			std::abort();
	}
	if (chdir(scratchFolder()) != 0)
		std::abort();
	std::atexit(removeScratchFolder);
}

inline void writeInput(const char* name, const unsigned char* data, std::size_t size)
{
	FILE* f = std::fopen(name, "wb");
	if (!f)
		std::abort();
	if (size && std::fwrite(data, 1, size, f) != size)
		std::abort();
	std::fclose(f);
}

} // namespace gamedatafuzz

#endif
