/*
 * Holds the registered mode and derives from it the name a reader opens. The pointer is borrowed,
 * so the mode must outlive its registration.
 */
#include "game/data/DataFiles.h"

#include <cstring>

#include "game/data/IDataFileMode.h"

namespace DataFiles
{

namespace
{
const IDataFileMode* g_pMode = nullptr;
} // namespace

void SetMode(const IDataFileMode* mode)
{
	g_pMode = mode;
}

const IDataFileMode* GetMode()
{
	return g_pMode;
}

bool UsesEngineFileSystem()
{
	return g_pMode && g_pMode->ReadsThroughEngineFileSystem();
}

const char* FileName(const char* path)
{
	if (!path)
		return path;
	const std::size_t n = std::strlen(path);
	// Only these two spellings count: a name ending in Ttf is treated like other files.
	const bool font = n >= 3 && (std::strcmp(path + n - 3, "ttf") == 0 || std::strcmp(path + n - 3, "TTF") == 0);
	if (!font && UsesEngineFileSystem())
		return path;
	const char* slash = std::strrchr(path, '/');
	return slash ? slash + 1 : path;
}

} // namespace DataFiles
