// Reads fuzzed bytes as a ".she" table and touches every cell.

#include <cstdint>

#include "fuzz/GameDataFuzz.h"
#include "game/data/KResource.h"

// libFuzzer calls this once before the first input, so the relative file name used below lands in
// the private folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	gamedatafuzz::enterScratchFolder();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	gamedatafuzz::writeInput("fuzz.she", data, size);
	XMLData_* table = KResource::getXmlFile("fuzz.she");
	if (!table)
		return 0;
	// Being volatile keeps every cell read alive although the sum is never used.
	volatile uint32_t sink = 0;
	for (int32_t row = 0; row < table->rows; ++row)
	{
		// Integer cells take the column's own number, while readStr counts string columns from
		// zero.
		for (int32_t c = 0; c < table->firstStrColumn; ++c)
			sink = sink + static_cast<uint32_t>(KResource::readInt(table, row, c));
		for (int32_t s = 0; s < table->strColumns; ++s)
			for (const char* p = KResource::readStr(table, row, s); *p; ++p)
				sink = sink + static_cast<unsigned char>(*p);
	}
	KResource::freeXMLfile(table);
	return 0;
}
