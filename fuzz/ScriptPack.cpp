// Reads fuzzed bytes as a script pack and decodes a few entries.

#include <cstdint>
#include <memory>

#include "fuzz/GameDataFuzz.h"
#include "game/data/KResource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	gamedatafuzz::enterScratchFolder();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	gamedatafuzz::writeInput("fuzz.pack", data, size);
	const char* names[] = {"x", "tiny", "data/script/Field.lua", "statefilelist.xml"};
	for (const char* name : names)
	{
		// Reset for each name, so a length from the previous entry cannot reach the check.
		uint32_t length = 0;
		const std::unique_ptr<char[]> entry(KResource::getResource("fuzz.pack", name, length));
		// A decoded entry must count its closing zero in length and hold at least one byte before
		// it: "a" has length 2. Anything else traps, which the fuzzer reports as a crash.
		if (entry && (length < 2 || entry[length - 1] != 0))
			__builtin_trap();
		const std::unique_ptr<char[]> raw(KResource::getODSData("fuzz.pack", name, length));
	}
	return 0;
}
