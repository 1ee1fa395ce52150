// Reads fuzzed bytes as a shadow grid (".sgm") file and looks up cells across it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/world/CShadowGridMap.h"

namespace
{

// The reader takes a path, so each input goes through one temporary file.
const std::string& inputPath()
{
	static const std::string path = [] {
		char name[] = "/tmp/fuzz-sgm-XXXXXX";
		const int fd = mkstemp(name);
		if (fd >= 0)
			close(fd);
		return std::string(name);
	}();
	return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::FILE* f = std::fopen(inputPath().c_str(), "wb");
	if (!f)
		return 0;
	std::fwrite(data, 1, size, f);
	std::fclose(f);

	CShadowGridMap grid;
	grid.CreateSGM(inputPath().c_str());
	const unsigned w = grid.GetWidth(), h = grid.GetHeight();
	int sum = 0;
	for (unsigned i = 0; i < 64; ++i)
	{
		const unsigned x = static_cast<unsigned>(uint64_t(i) * 7919u % (uint64_t(w) + 2));
		const unsigned y = static_cast<unsigned>(uint64_t(i) * 104729u % (uint64_t(h) + 2));
		sum += grid.GetValue_xy(x, y);
		sum += grid.GetValue_uv(static_cast<float>(i) / 60.0f - 0.05f, static_cast<float>(63 - i) / 60.0f);
	}
	sum += grid.GetValue_xy(w - 1, h - 1) + grid.GetValue_xy(w, h) + grid.GetValue_xy(0xFFFFFFFFu, 0);
	return sum == -1 ? 1 : 0;
}
