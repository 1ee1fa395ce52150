/*
 * Backs the I/O table with the C stdio calls, a std::FILE pointer travelling as the opaque handle.
 * Constructing the layer overwrites the static table, so replacement functions have to be written
 * afterwards.
 */
#include "auvra/FileSystemStdio.h"

#include <cstdio>

namespace auvra
{

namespace
{

// Indexed by the numeric value of AuvraFileAccessMode, so the order must follow that enum; value 6
// opens with "rb".
const char* const kModeStrings[] = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "r+b", "w+b", "a+b"};
const int kModeCount = int(sizeof(kModeStrings) / sizeof(kModeStrings[0]));

} // namespace

FileSystemStdio::FileSystemStdio()
{
	m_IOFunc.read = readStdIO;
	m_IOFunc.write = writeStdIO;
	m_IOFunc.seek = seekStdIO;
	m_IOFunc.tell = tellStdIO;
	m_IOFunc.open = openStdIO;
	m_IOFunc.close = closeStdIO;
}

int FileSystemStdio::readStdIO(void* buffer, int size, int count, void* handle)
{
	// Keeps negative numbers from turning into huge unsigned ones in the casts below; the result
	// counts whole items, so 10 bytes left read as size 4, count 3 give 2.
	if (size < 1 || count < 1)
		return 0;
	return int(std::fread(buffer, std::size_t(size), std::size_t(count), static_cast<std::FILE*>(handle)));
}

int FileSystemStdio::writeStdIO(const void* buffer, int size, int count, void* handle)
{
	if (size < 1 || count < 1)
		return 0;
	return int(std::fwrite(buffer, std::size_t(size), std::size_t(count), static_cast<std::FILE*>(handle)));
}

int FileSystemStdio::seekStdIO(void* handle, int offset, AuvraFileSeekOrigin origin)
{
	// An origin that is neither end nor current seeks from the start.
	int whence = SEEK_SET;
	if (origin == AUVRA_SEEK_END)
		whence = SEEK_END;
	else if (origin == AUVRA_SEEK_CUR)
		whence = SEEK_CUR;
	return std::fseek(static_cast<std::FILE*>(handle), offset, whence);
}

int FileSystemStdio::tellStdIO(void* handle)
{
	return int(std::ftell(static_cast<std::FILE*>(handle)));
}

void* FileSystemStdio::openStdIO(const char* path, AuvraFileAccessMode mode)
{
	if (!path || int(mode) < 0 || int(mode) >= kModeCount)
		return nullptr;
	return std::fopen(path, kModeStrings[mode]);
}

int FileSystemStdio::closeStdIO(void* handle)
{
	return std::fclose(static_cast<std::FILE*>(handle));
}

FileSystemInterface* AuvraNewFileSystem()
{
	return AuvraNew<FileSystemStdio>();
}

} // namespace auvra
