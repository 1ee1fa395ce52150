// Scans fuzzed bytes as the audio library's sound archive, served from memory through the
// file layer's I/O table, then opens and reads entries through archive windows.

#include <cstdint>
#include <cstring>

#include "auvra/AuvraMemory.h"
#include "auvra/CZipReader.h"
#include "auvra/FileInterface.h"
#include "auvra/FileSystemInterface.h"

using namespace auvra;

namespace
{

// The current input, borrowed for one call and shared by every open handle; a handle holds just
// its own position.
const uint8_t* g_data = nullptr;
int g_size = 0;

struct MemoryFile
{
	int position;
};

int memRead(void* buffer, int size, int count, void* handle)
{
	MemoryFile* f = static_cast<MemoryFile*>(handle);
	// A seek may have moved past the end, so this test also keeps the remaining count below from
	// going negative.
	if (size < 1 || count < 1 || f->position >= g_size)
		return 0;
	const int64_t want = int64_t(size) * count;
	const int64_t left = g_size - f->position;
	// Counts whole items only: with 5 bytes left, a request for 8 items of 2 bytes returns 2 and
	// advances by 4.
	const int n = int((want < left ? want : left) / size);
	std::memcpy(buffer, g_data + f->position, std::size_t(n) * std::size_t(size));
	f->position += n * size;
	return n;
}

int memSeek(void* handle, int offset, AuvraFileSeekOrigin origin)
{
	MemoryFile* f = static_cast<MemoryFile*>(handle);
	// Worked out in 64 bits, so that adding the offset cannot overflow before the range check.
	const int64_t base = origin == AUVRA_SEEK_END ? g_size : origin == AUVRA_SEEK_CUR ? f->position : 0;
	const int64_t target = base + offset;
	// A refused seek leaves the position as it was. Targets beyond the end are accepted, and
	// memRead then returns 0.
	if (target < 0 || target > INT32_MAX)
		return -1;
	f->position = int(target);
	return 0;
}

int memTell(void* handle)
{
	return static_cast<MemoryFile*>(handle)->position;
}

void* memOpen(const char* path, AuvraFileAccessMode)
{
	// The archive is the only path that opens; an entry name arriving here gets null.
	if (std::strcmp(path, "fuzz.zip") != 0)
		return nullptr;
	return AuvraNew<MemoryFile>(MemoryFile{0});
}

int memClose(void* handle)
{
	AuvraDelete(static_cast<MemoryFile*>(handle));
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Larger inputs are skipped, which also keeps the size within int.
	if (size > (1u << 24))
		return 0;
	g_data = data;
	g_size = int(size);
	FileSystemInterface* fs = FileSystemInterface::GetInstance();
	// The table is filled before SetArchive, so that opening the archive already goes through
	// these functions.
	FileSystemInterface::m_IOFunc.read = memRead;
	FileSystemInterface::m_IOFunc.seek = memSeek;
	FileSystemInterface::m_IOFunc.tell = memTell;
	FileSystemInterface::m_IOFunc.open = memOpen;
	FileSystemInterface::m_IOFunc.close = memClose;
	const char* names[] = {"a", "A.WAV", "x/y/z.raw", "data\\b.wav", ""};
	for (int flags = 0; flags < 2; ++flags)
	{
		if (fs->SetArchive("fuzz.zip", flags != 0, flags != 0, true) != 0)
			continue;
		char buffer[512];
		for (const char* name : names)
			if (FileInterface* file = fs->OpenFile(name, AUVRA_FILE_READ_BINARY))
			{
				while (file->Read(buffer, 1, sizeof(buffer)) > 0)
				{
				}
				// Aims a read of eight 2-byte items at the last three bytes, so the request runs
				// past the end and an item is split.
				file->Seek(0, AUVRA_SEEK_END);
				file->Seek(-3, AUVRA_SEEK_CUR);
				file->Read(buffer, 2, 8);
				fs->CloseFile(file);
			}
	}
	FileSystemInterface::DestroyInstance();
	return 0;
}
