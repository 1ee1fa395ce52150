/*
 * Lets the audio library do its file work on engine read files. Install stores the file system and
 * fills the library's I/O table; from then on the open hook hands out an engine file as an untyped
 * pointer, which the other hooks cast back. A handle from anywhere else would make that cast
 * invalid.
 */
#include "auvra/game/AuvraFileHooks.h"

#include <climits>
#include <cstdint>

#include "auvra/FileSystemInterface.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"

namespace
{

pelune::io::IFileSystem* g_fileSystem = nullptr;

pelune::io::IReadFile* engineFile(void* file)
{
	return static_cast<pelune::io::IReadFile*>(file);
}

} // namespace

void AuvraFileHooks::Install(pelune::io::IFileSystem* fileSystem)
{
	// Stored before the table is filled, since the open hook returns null without it.
	g_fileSystem = fileSystem;
	auvra::FileSystemInterface::GetInstance();
	auvra::AuvraIOFunctions& table = auvra::FileSystemInterface::m_IOFunc;
	table.read = auvra_Read;
	table.write = auvra_Write;
	table.seek = auvra_Seek;
	table.tell = auvra_Tell;
	table.open = auvra_OpenFile;
	table.close = auvra_CloseFile;
}

pelune::io::IFileSystem* AuvraFileHooks::GetFileSystem()
{
	return g_fileSystem;
}

int AuvraFileHooks::auvra_Read(void* buffer, int size, int count, void* file)
{
	if (!buffer || !file || size <= 0 || count <= 0)
		return 0;
	// Whole items only, and never more bytes than one read can report.
	const int64_t wanted = int64_t(size) * int64_t(count);
	// For items of 4 bytes and a count of 1000000000, the limit gives 536870911 items, or
	// 2147483644 bytes.
	const int64_t bytes = wanted <= INT_MAX ? wanted : int64_t(INT_MAX / size) * size;
	const int32_t got = engineFile(file)->read(buffer, uint32_t(bytes));
	// Rounds down to whole items: 10 bytes read as items of 4 count as 2.
	return got > 0 ? got / size : 0;
}

int AuvraFileHooks::auvra_Write(const void*, int, int, void*)
{
	return 0;
}

// From the end, the offset is added to the size, so -4 in a file of 100 bytes lands on 96.
int AuvraFileHooks::auvra_Seek(void* file, int offset, auvra::AuvraFileSeekOrigin origin)
{
	if (!file)
		return -1;
	pelune::io::IReadFile* engine = engineFile(file);
	bool moved;
	if (origin == auvra::AUVRA_SEEK_CUR)
		moved = engine->seek(offset, true);
	else if (origin == auvra::AUVRA_SEEK_END)
		moved = engine->seek(engine->getSize() + offset, false);
	else
		moved = engine->seek(offset, false);
	return moved ? 0 : -1;
}

int AuvraFileHooks::auvra_Tell(void* file)
{
	return file ? int(engineFile(file)->getPos()) : -1;
}

void* AuvraFileHooks::auvra_OpenFile(const char* path, auvra::AuvraFileAccessMode)
{
	if (!g_fileSystem || !path)
		return nullptr;
	return g_fileSystem->createAndOpenFile(path);
}

int AuvraFileHooks::auvra_CloseFile(void* file)
{
	if (!file)
		return 0;
	return engineFile(file)->drop() ? 1 : 0;
}
