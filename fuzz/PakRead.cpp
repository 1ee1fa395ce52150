// Reads fuzzed bytes as a PACK archive and opens and reads every entry.

#include <cstring>

#include "core/io/CPakReader.h"
#include "core/io/IReadFile.h"

using namespace pelune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// An empty input still gets a one-byte buffer, while the file is told its size is 0.
	char* copy = new char[size ? size : 1];
	if (size)
		std::memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(size), "fuzz.pak", true);
	io::CPakReader* pak = new io::CPakReader(file, true, true);
	char buf[4096];
	for (s32 i = 0; i < pak->getFileCount(); ++i)
	{
		// The name comes from the archive itself, so the search runs on fuzzed names.
		pak->findFile(pak->getFileInfo(i)->pakFileName.c_str());
		io::IReadFile* entry = pak->openFile(i);
		if (!entry)
			continue;
		while (entry->read(buf, sizeof(buf)) > 0)
		{
		}
		// Entries go first, then the archive, then the file beneath them.
		entry->drop();
	}
	pak->drop();
	file->drop();
	return 0;
}
