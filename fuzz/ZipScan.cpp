// Scans fuzzed bytes as a zip archive and opens and reads every entry.

#include <cstring>

#include "core/io/CZipReader.h"
#include "core/io/IReadFile.h"

using namespace pelune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	char* copy = new char[size ? size : 1];
	if (size)
		std::memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(size), "fuzz.zip", true);
	// The archive is scanned twice, first with both constructor switches off, then with both on.
	// Both passes share one file, so it is dropped only after the loop.
	for (int flags = 0; flags < 2; ++flags)
	{
		io::CZipReader* zip = new io::CZipReader(file, flags != 0, flags != 0);
		zip->setFlags(static_cast<u32>(flags));
		char buf[4096];
		for (s32 i = 0; i < zip->getFileCount(); ++i)
		{
			zip->findFile(zip->getFileInfo(i)->zipFileName.c_str());
			io::IReadFile* entry = zip->openFile(i);
			if (!entry)
				continue;
			while (entry->read(buf, sizeof(buf)) > 0)
			{
			}
			// Rewinds an entry already read to its end and reads a short piece, to test seeking
			// backwards.
			entry->seek(0);
			entry->read(buf, 7);
			entry->drop();
		}
		zip->drop();
	}
	file->drop();
	return 0;
}
