#ifndef PELUNE_COLLADA_RESFILE_H
#define PELUNE_COLLADA_RESFILE_H

#include "core/COffsetSpace.h"
#include "core/ROffset.h"
#include "core/Types.h"

namespace pelune
{
class IReferenceCounted;

namespace collada
{
struct SCollada;
} // namespace collada

namespace res
{

class FileReader;

//! Header fields of a ".bdae" image (byte offsets).
enum E_HEADER_FIELD
{
	EHF_MAGIC = 0,
	EHF_FLAGS = 6,
	EHF_HEADER_SIZE = 8,
	EHF_TOTAL_SIZE = 12,
	EHF_OFFSET_COUNT = 16,
	EHF_BASE = 20,
	EHF_OFFSET_TABLE = 24,
	EHF_ROOT = 32,
	EHF_PARENT_NAME = 36,
	EHF_REMOVABLE_SIZE = 44,
	EHF_CHUNK_COUNT = 48,
	EHF_SEPARATE_CHUNKS = 52,
	EHF_TRAILING_SIZE = 56,
	EHF_SIZE = 60
};

struct SChunk
{
	u32 Size;
	u32 Offset;
};
static_assert(sizeof(SChunk) == 8, "chunk table entry");

//! One loaded resource image. The image stays as read: its references are followed
//! through Space, which knows where each piece of the file lies in memory. Loading checks
//! every listed reference and refuses the whole file when one leaves the image.
class File
{
public:
	File();
	~File();

	//! Reads a whole resource (its parent file first), then checks it; 0 when accepted, 1 not.
	int Init(FileReader* reader);
	//! Checks the image that Image points at: the streamed image when an offset table was
	//! read, else the whole file in memory (ImageSize bytes). 0 on success or when already
	//! done, -1 for a wrong magic, -2 for a malformed image.
	int Init();

	//! Registers this image in its external slot again (a fetch from the cache).
	void registerSlot() const;

	//! Frees the removable chunks; their references resolve to null from now on.
	void releaseChunks();
	//! True for a reference of this image into one of its removable chunks.
	bool isInChunk(u32 reference) const;

	const collada::SCollada* getRoot() const;
	u32 getHeaderWord(u32 offset) const;
	u32 getBase() const { return getHeaderWord(EHF_BASE); }
	//! The files whose images this one's external references resolve against.
	const File* getUsedExternal(u32 slot) const { return UsedExternal[slot & 1]; }

	template <class T>
	const T* get(core::ROffset<T> r) const
	{
		return Space.get(r);
	}
	template <class T>
	const T* getArray(core::ROffset<T> r, u32 count) const
	{
		return Space.getArray(r, count);
	}
	const char* getText(core::ROffset<char> r) const { return Space.getText(r); }

	u8* Image;
	bool Accepted;
	u32* OffsetTable;
	s32 TotalSize;
	s32 RemovableSize;
	s32 ChunkCount;
	//! While reading: the image size; afterwards the body boundary B.
	s32 BodyBoundary;
	SChunk* ChunkTable;
	u8** ChunkBlocks;
	bool SeparateChunks;
	s32 TrailingSize;
	//! Bytes at Image (the whole file for an image checked in place).
	u32 ImageSize;
	//! The owner whose count keeps this image alive (the resource file), or null.
	IReferenceCounted* Holder;
	core::COffsetSpace Space;

	//! Slot s: the image most recently checked or fetched whose base has bit 31 = s.
	static const u8* ExternalFilePtr[2];
	static const File* ExternalFile[2];
	static s32 SizeOfHeader;
	static s32 ExternalFileOffsetTableSize[2];
	//! Clears the slots (tests).
	static void resetStatics();

private:
	File(const File&) = delete;
	File& operator=(const File&) = delete;

	bool readHeader(FileReader* reader, u8* header);
	bool loadParent(FileReader* reader, const u8* header);
	bool readChunks(FileReader* reader, u32 boundary);
	bool readBody(FileReader* reader, u32 count);
	int prepareStreamed();
	void freeChunks();
	void freeAll();
	int initStreamed();
	int initInPlace();
	//! Checks the entries from CheckedEntries on whose place lies below loadedEnd.
	bool checkEntries(const u32* table, u32 count, u32 loadedEnd);
	bool checkTarget(u32 location, const u8* at);
	bool inChunkTableArea(u32 offset) const;
	s32 chunkOf(u32 offset) const;

	bool Relocated;
	bool OwnsImage;
	bool SpaceReady;
	u32 CheckedEntries;
	const File* UsedExternal[2];
};

} // namespace res
} // namespace pelune

#endif
