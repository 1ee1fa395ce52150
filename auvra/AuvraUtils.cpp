/*
 * Turns a file path into a data source by choosing among the engine's load calls. The extension
 * lookup supplies a decoder number, and the flags then pick asynchronous, in-memory, raw or
 * streamed loading. Only the in-memory route reads the file here, through the FileSystemInterface
 * instance; the others hand the path to the engine as the stream argument.
 */
#include "auvra/AuvraUtils.h"

#include <cstring>

#include "auvra/AuvraAlloc.h"
#include "auvra/AuvraEngine.h"
#include "auvra/AuvraTrace.h"
#include "auvra/FileInterface.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace auvra
{

namespace
{

const int kStreamMemory = 0;
const int kStreamFile = 1;
const int kReadPiece = 65536;

struct ExtensionDecoder
{
	const char* extension;
	int decoderType;
};

// "aun" is the interactive-music container's own extension: it goes to the container
// decoder's registered number, not to the empty slot after it.
const ExtensionDecoder kExtensions[] = {{"wav", 1}, {"ogg", 2}, {"mpc", 3}, {"aun", 3}};

char* fileStream(const char* path)
{
	return const_cast<char*>(path);
}

//! The whole file in a block from AuvraAlloc, or null when it does not open, is empty or
//! reads short; size is set when a block is given.
unsigned char* readWholeFile(FileSystemInterface* files, const char* path, int& size)
{
	FileInterface* file = files->OpenFile(path, AUVRA_FILE_READ_BINARY);
	if (!file)
	{
		LogError("loading: cannot open %s", path);
		return nullptr;
	}
	// A failed seek becomes -1, so the one test for size > 0 below turns away both that and an
	// empty file.
	size = file->Seek(0, AUVRA_SEEK_END) == 0 ? file->Tell() : -1;
	unsigned char* block = nullptr;
	if (size > 0 && file->Seek(0, AUVRA_SEEK_SET) == 0)
		block = static_cast<unsigned char*>(AuvraAlloc(std::size_t(size)));
	if (block)
	{
		int done = 0;
		while (done < size)
		{
			// A file of 150000 bytes is read as 65536, 65536 and 18928; a short piece only moves
			// done forward, and the loop gives up on zero or a negative count.
			const int piece = size - done < kReadPiece ? size - done : kReadPiece;
			const int got = file->Read(block + done, 1, piece);
			if (got <= 0)
				break;
			done += got;
		}
		// Playing bytes that were never read would be noise: a short file fails.
		if (done < size)
		{
			LogError("loading: %s gave %d of its %d bytes", path, done, size);
			AuvraFree(block);
			block = nullptr;
		}
	}
	else
		LogError("loading: %s is empty or cannot be held in memory", path);
	files->CloseFile(file);
	return block;
}

} // namespace

DataHandle AuvraUtils::LoadDataSourceFromFile(const char* path, int decoderType, int group)
{
	return AuvraEngine::LoadDataSource(kStreamFile, fileStream(path), decoderType, nullptr, group);
}

DataHandle AuvraUtils::LoadDataSourceFromFileToRAM(const char* path, int decoderType, int group)
{
	FileSystemInterface* files = FileSystemInterface::GetInstance();
	if (!files || !path)
		return DataHandle();
	int size = 0;
	unsigned char* block = readWholeFile(files, path, size);
	if (!block)
		return DataHandle();
	// The block passes to the memory stream here, so this function does not free it after the
	// call.
	StreamMemoryBufferParams params = {block, size, false, true};
	return AuvraEngine::LoadDataSource(kStreamMemory, &params, decoderType, nullptr, group);
}

DataHandle AuvraUtils::LoadDataSourceFromFileAsRAW(const char* path, int decoderType, int group)
{
	DataHandle streamed = LoadDataSourceFromFile(path, decoderType, group);
	DataHandle raw = AuvraEngine::ConvertToRawSource(streamed);
	// The streamed source only feeds the conversion, so it is released whether or not raw came out
	// valid.
	AuvraEngine::ReleaseDatasource(streamed);
	return raw;
}

DataHandle AuvraUtils::LoadDataSourceFromFileEx(const char* path, int decoderType, AuvraSourceLoadingFlags flags,
	int group)
{
	// The order decides mixed flags: 0x10002 loads asynchronously, 3 copies into memory because
	// bit 0 is tested before the raw case, and 6 is streamed because raw needs exactly 2.
	if (flags & AUVRA_LOAD_ASYNC)
		return AuvraEngine::LoadDataSourceAsync(kStreamFile, fileStream(path), decoderType, nullptr, group, flags);
	if (flags & AUVRA_LOAD_MEMORY_COPY)
		return LoadDataSourceFromFileToRAM(path, decoderType, group);
	if (flags == AUVRA_LOAD_RAW)
		return LoadDataSourceFromFileAsRAW(path, decoderType, group);
	return LoadDataSourceFromFile(path, decoderType, group);
}

int AuvraUtils::DecoderTypeFromExtension(const char* path)
{
	// A dot in a folder name counts too: "a.b/c" yields "b/c", which matches no entry.
	const char* dot = path ? std::strrchr(path, '.') : nullptr;
	if (!dot)
		return -1;
	char extension[8];
	const std::size_t length = std::strlen(dot + 1);
	// At most 7 characters fit with the terminator; longer extensions match no entry anyway.
	if (length >= sizeof(extension))
		return -1;
	for (std::size_t i = 0; i <= length; ++i)
	{
		// 'W' (87) becomes 'w' (119). Digits and signs up to 96 shift as well, so "mp3" turns into
		// "mpS", which matches none of the small-letter entries.
		const char c = dot[1 + i];
		// Capitals compare as small letters; the terminator stays.
		extension[i] = (c != '\0' && (unsigned char)c <= 96) ? char(c + 32) : c;
	}
	for (const ExtensionDecoder& entry : kExtensions)
		if (std::strcmp(extension, entry.extension) == 0)
			return entry.decoderType;
	return -1;
}

DataHandle AuvraUtils::LoadDataSourceFromFileAutoDetectDecoder(const char* path, int group)
{
	const int decoderType = DecoderTypeFromExtension(path);
	if (decoderType < 0)
		return DataHandle();
	return LoadDataSourceFromFile(path, decoderType, group);
}

DataHandle AuvraUtils::LoadDataSourceFromFileAutoDetectDecoderEx(const char* path, int group,
	AuvraSourceLoadingFlags flags, DataHandleUserData*)
{
	const int decoderType = DecoderTypeFromExtension(path);
	if (decoderType < 0)
		return DataHandle();
	return LoadDataSourceFromFileEx(path, decoderType, flags, group);
}

} // namespace auvra
