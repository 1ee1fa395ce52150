/*
 * Loads a resource image and accepts it only after checking the references its offset table lists.
 * Init(reader) streams a file: header, parent, offset table, removable chunks, then the body,
 * whose references are checked as it arrives; Init() finishes that pass, or checks an image
 * already whole in memory. Nothing in the image is rewritten: references stay numbers, which Space
 * maps to memory. Two static slots, chosen by the top bit of a file's base, let one image refer to
 * another, so a parent has to be loaded before its child is checked.
 */
#include "collada/resource/resFile.h"

#include <cstring>

#include "collada/resource/CResFileManager.h"
#include "collada/resource/FileReader.h"
#include "collada/resource/SCollada.h"
#include "core/ByteReader.h"
#include "core/MemoryHooks.h"
#include "core/os.h"

namespace pelune
{
namespace res
{

const u8* File::ExternalFilePtr[2] = {nullptr, nullptr};
const File* File::ExternalFile[2] = {nullptr, nullptr};
s32 File::SizeOfHeader = 0;
s32 File::ExternalFileOffsetTableSize[2] = {0, 0};

namespace
{

//! Longest parent name read, rounded up to whole words.
const u32 MaxParentName = 256;

// Size 0 still asks for one byte, so null means failure. A file without offset entries thus keeps
// a non-null OffsetTable, which is what marks a streamed load.
void* allocate(std::size_t size)
{
	return PeluneAlloc(size ? size : 1, memory::EMH_DEFAULT);
}

bool readExactly(FileReader* reader, void* to, u32 size)
{
	return size == 0 || reader->read(to, static_cast<s32>(size)) == static_cast<s32>(size);
}

void refuse(const char* why) { os::Printer::log("Resource image refused", why, ELL_ERROR); }

} // namespace

File::File()
	: Image(nullptr), Accepted(false), OffsetTable(nullptr), TotalSize(0), RemovableSize(0), ChunkCount(0),
	  BodyBoundary(0), ChunkTable(nullptr), ChunkBlocks(nullptr), SeparateChunks(false), TrailingSize(0),
	  ImageSize(0), Holder(nullptr), Relocated(false), OwnsImage(false), SpaceReady(false), CheckedEntries(0)
{
	UsedExternal[0] = UsedExternal[1] = nullptr;
}

File::~File() { freeAll(); }

void File::resetStatics()
{
	for (u32 s = 0; s < 2; ++s)
	{
		ExternalFile[s] = nullptr;
		ExternalFilePtr[s] = nullptr;
		ExternalFileOffsetTableSize[s] = 0;
	}
	SizeOfHeader = 0;
}

u32 File::getHeaderWord(u32 offset) const
{
	return Image && offset + 4 <= EHF_SIZE && ImageSize >= EHF_SIZE ? core::readLE32(Image + offset) : 0;
}

const collada::SCollada* File::getRoot() const
{
	core::ROffset<collada::SCollada> root = {getHeaderWord(EHF_ROOT)};
	return Space.get(root);
}

void File::registerSlot() const
{
	if (!Image)
		return;
	const u32 slot = getBase() >> 31;
	ExternalFile[slot] = this;
	ExternalFilePtr[slot] = Image;
	SizeOfHeader = static_cast<s32>(getHeaderWord(EHF_HEADER_SIZE));
	// The file offset where the body starts: the header plus four bytes an entry, not the size of
	// the table alone.
	ExternalFileOffsetTableSize[slot] = static_cast<s32>(SizeOfHeader + 4 * getHeaderWord(EHF_OFFSET_COUNT));
}

// Returns 0 when the file is accepted and 1 otherwise. The previous image is released first, and a
// refused file leaves none behind.
int File::Init(FileReader* reader)
{
	freeAll();
	u8 header[EHF_SIZE];
	if (!reader || !readHeader(reader, header) || !loadParent(reader, header))
		return 1;

	const u32 size = static_cast<u32>(reader->getSize());
	const u32 count = core::readLE32(header + EHF_OFFSET_COUNT);
	const u32 removable = core::readLE32(header + EHF_REMOVABLE_SIZE);
	const u32 trailing = core::readLE32(header + EHF_TRAILING_SIZE);
	// The offset table gets a block of its own and is left out of the image: 1000 bytes with 10
	// entries, 200 removable and 60 trailing bytes give 1000 - 40 - 200 - 60 = 700.
	const u32 imageSize = size - 4 * count - removable - trailing;
	ChunkCount = static_cast<s32>(core::readLE32(header + EHF_CHUNK_COUNT));
	RemovableSize = static_cast<s32>(removable);
	TrailingSize = static_cast<s32>(trailing);
	SeparateChunks = core::readLE32(header + EHF_SEPARATE_CHUNKS) != 0;
	BodyBoundary = static_cast<s32>(imageSize);

	OffsetTable = static_cast<u32*>(allocate(4u * count));
	Image = static_cast<u8*>(allocate(imageSize));
	OwnsImage = true;
	ImageSize = imageSize;
	bool ok = OffsetTable && Image && reader->seek(EHF_SIZE, false);
	if (ok)
	{
		std::memcpy(Image, header, EHF_SIZE);
		ok = readExactly(reader, OffsetTable, 4 * count);
		if (!ok)
			refuse("short read");
	}
	// Chunks come before the body because readBody() registers their blocks in Space and checks
	// references against their table.
	if (ok && removable)
		ok = readChunks(reader, size - removable - trailing);
	if (ok)
		ok = readBody(reader, count);

	// Init() takes the streamed path only while OffsetTable is set, so the table is freed
	// afterwards.
	Accepted = ok && Init() == 0;
	PeluneFree(OffsetTable);
	OffsetTable = nullptr;
	if (!Accepted)
		freeAll();
	return Accepted ? 0 : 1;
}

bool File::readHeader(FileReader* reader, u8* header)
{
	const s32 size = reader->getSize();
	if (size < static_cast<s32>(EHF_SIZE) || !reader->seek(0, false) || !readExactly(reader, header, EHF_SIZE))
	{
		refuse("shorter than its header");
		return false;
	}
	if (std::memcmp(header, "BRES", 4) != 0)
	{
		refuse("wrong magic");
		return false;
	}
	// Widened to 64 bits so that large header words cannot wrap round to a sum that seems to fit
	// the file.
	const u64 count = core::readLE32(header + EHF_OFFSET_COUNT);
	const u64 removable = core::readLE32(header + EHF_REMOVABLE_SIZE);
	const u64 trailing = core::readLE32(header + EHF_TRAILING_SIZE);
	const u64 chunks = core::readLE32(header + EHF_CHUNK_COUNT);
	if (core::readLE32(header + EHF_HEADER_SIZE) != EHF_SIZE || core::readLE32(header + EHF_TOTAL_SIZE) != static_cast<u32>(size))
	{
		refuse("header size or total size does not match the file");
		return false;
	}
	if (EHF_SIZE + 4 * count + removable + trailing > static_cast<u64>(size) ||
		(removable == 0 && chunks != 0) || (removable != 0 && 8 * chunks > removable))
	{
		refuse("section sizes exceed the file");
		return false;
	}
	return true;
}

bool File::loadParent(FileReader* reader, const u8* header)
{
	if (core::readLE32(header + EHF_BASE) != 0)
		return true;
	u8 word[4];
	if (!reader->seek(static_cast<s32>(core::readLE32(header + EHF_PARENT_NAME)), false) || !readExactly(reader, word, 4))
	{
		refuse("parent name outside the file");
		return false;
	}
	const u32 length = core::readLE32(word);
	if (length <= 1)
		return true;
	// A length of 13 reads 16 bytes. The length is tested as well as the rounded value because
	// adding 3 near the 32-bit limit wraps to a small number.
	const u32 rounded = (length + 3) & ~3u;
	if (length > MaxParentName || rounded > MaxParentName)
	{
		refuse("parent name too long");
		return false;
	}
	// One byte more than the limit, so that a name of 256 bytes still has room for its terminator.
	char name[MaxParentName + 1];
	if (!readExactly(reader, name, rounded))
	{
		refuse("parent name outside the file");
		return false;
	}
	name[length] = 0;
	collada::CResFileManager* manager = collada::CResFileManager::Inst;
	if (manager && !manager->loadParent(name))
	{
		refuse("its parent files form a cycle");
		return false;
	}
	return true;
}

bool File::readBody(FileReader* reader, u32 count)
{
	// The entries are checked block by block while the bytes they name are still in cache.
	const u32 Block = 1u << 20;
	TotalSize = static_cast<s32>(getHeaderWord(EHF_TOTAL_SIZE));
	const bool checking = prepareStreamed() == 0;
	const u32 tableEnd = EHF_SIZE + 4 * count;
	if (!reader->seek(static_cast<s32>(tableEnd), false))
		return false;
	for (u32 done = EHF_SIZE; done < ImageSize;)
	{
		const u32 n = ImageSize - done < Block ? ImageSize - done : Block;
		if (!readExactly(reader, Image + done, n))
		{
			refuse("short read");
			return false;
		}
		done += n;
		// Turns the position in Image into a file offset: with 10 entries, a body byte lies 40
		// bytes further on in the file than in Image, which lacks the table.
		if (checking && !checkEntries(OffsetTable, count, tableEnd + (done - EHF_SIZE)))
			return false;
	}
	return true;
}

bool File::readChunks(FileReader* reader, u32 boundary)
{
	const u32 n = static_cast<u32>(ChunkCount);
	ChunkTable = static_cast<SChunk*>(allocate(8u * n));
	ChunkBlocks = static_cast<u8**>(allocate(sizeof(u8*) * n));
	if (!ChunkTable || !ChunkBlocks || !reader->seek(static_cast<s32>(boundary), false) ||
		!readExactly(reader, ChunkTable, 8 * n))
	{
		refuse("short read");
		return false;
	}
	std::memset(ChunkBlocks, 0, sizeof(u8*) * n);
	const u64 end = static_cast<u64>(boundary) + static_cast<u32>(RemovableSize);
	// The first chunk may start no earlier than the end of the table, eight bytes a chunk: with
	// the section at 740 and two chunks, that is 756. Each later chunk starts at or after the end
	// of the one before, an order releaseChunks() relies on.
	u64 next = static_cast<u64>(boundary) + 8u * n;
	for (u32 i = 0; i < n; ++i)
	{
		const SChunk c = {core::readLE32(&ChunkTable[i].Size), core::readLE32(&ChunkTable[i].Offset)};
		if (c.Offset < next || c.Offset + static_cast<u64>(c.Size) > end)
		{
			refuse("chunk table out of order or outside the removable section");
			return false;
		}
		next = c.Offset + static_cast<u64>(c.Size);
	}
	if (n == 0)
		return true;
	if (SeparateChunks)
	{
		for (u32 i = 0; i < n; ++i)
		{
			ChunkBlocks[i] = static_cast<u8*>(allocate(ChunkTable[i].Size));
			if (!ChunkBlocks[i] || !reader->seek(static_cast<s32>(ChunkTable[i].Offset), false) ||
				!readExactly(reader, ChunkBlocks[i], ChunkTable[i].Size))
			{
				refuse("short read in a chunk");
				return false;
			}
		}
		return true;
	}
	const u32 first = ChunkTable[0].Offset;
	const u32 blockSize = static_cast<u32>(end - first);
	u8* block = static_cast<u8*>(allocate(blockSize));
	// Stored before the read is tested, so that freeChunks() releases the block on failure. The
	// other entries point inside it: with the first chunk at 756, one at 800 begins 44 bytes in.
	ChunkBlocks[0] = block;
	if (!block || !reader->seek(static_cast<s32>(first), false) || !readExactly(reader, block, blockSize))
	{
		refuse("short read in the chunks");
		return false;
	}
	for (u32 i = 1; i < n; ++i)
		ChunkBlocks[i] = block + (ChunkTable[i].Offset - first);
	return true;
}

// Returns 0 when accepted, -1 for a wrong magic, -2 for an image that is absent, too short or
// fails its checks. On an image already accepted it only takes the slot again.
int File::Init()
{
	if (!Image || ImageSize < EHF_SIZE)
		return -2;
	const u32 slot = getBase() >> 31;
	ExternalFile[slot] = this;
	ExternalFilePtr[slot] = Image;
	if (std::memcmp(Image, "BRES", 4) != 0)
		return -1;
	if (Relocated)
		return 0;
	TotalSize = static_cast<s32>(getHeaderWord(EHF_TOTAL_SIZE));
	const int result = OffsetTable ? initStreamed() : initInPlace();
	Relocated = result == 0;
	if (!Relocated)
	{
		Space.clear();
		SpaceReady = false;
	}
	return result;
}

int File::initInPlace()
{
	const u32 count = getHeaderWord(EHF_OFFSET_COUNT);
	const u32 table = getHeaderWord(EHF_OFFSET_TABLE);
	BodyBoundary = static_cast<s32>(getHeaderWord(EHF_TOTAL_SIZE) - getHeaderWord(EHF_REMOVABLE_SIZE) -
									getHeaderWord(EHF_TRAILING_SIZE));
	// Testing the table offset first keeps the subtraction from wrapping, and dividing avoids
	// overflow in 4 * count: 1000 bytes with the table at 40 hold at most 240 entries.
	if (static_cast<u32>(TotalSize) > ImageSize || table > ImageSize || count > (ImageSize - table) / 4 || table % 4)
	{
		refuse("offset table outside the file");
		return -2;
	}
	Space.clear();
	Space.setBase(0, ImageSize);
	Space.addRegion(0, ImageSize, Image, true);
	CheckedEntries = 0;
	return checkEntries(reinterpret_cast<const u32*>(Image + table), count, 0xFFFFFFFFu) ? 0 : -2;
}

int File::prepareStreamed()
{
	// readBody() has usually prepared already; a second pass would reset CheckedEntries and go
	// through the checked entries again.
	if (SpaceReady)
		return 0;
	const u32 base = getBase();
	const u32 slot = base >> 31;
	const u32 headerSize = getHeaderWord(EHF_HEADER_SIZE);
	const u32 tableEnd = headerSize + 4 * getHeaderWord(EHF_OFFSET_COUNT);
	const u32 boundary = static_cast<u32>(TotalSize - RemovableSize - TrailingSize);
	ExternalFile[slot] = this;
	ExternalFilePtr[slot] = Image;
	SizeOfHeader = static_cast<s32>(headerSize);
	ExternalFileOffsetTableSize[slot] = static_cast<s32>(tableEnd);
	BodyBoundary = static_cast<s32>(boundary);

	Space.clear();
	Space.setBase(base, static_cast<u32>(TotalSize));
	// The body lies behind the offset table in the file but directly behind the header in Image,
	// hence two regions. The offset table, the chunk table and the trailing bytes get none.
	bool ok = Space.addRegion(0, EHF_SIZE, Image, true) &&
			  Space.addRegion(tableEnd, boundary, Image + EHF_SIZE, true);
	for (s32 i = 0; ok && i < ChunkCount; ++i)
		ok = Space.addRegion(ChunkTable[i].Offset, ChunkTable[i].Offset + ChunkTable[i].Size, ChunkBlocks[i], false);
	if (!ok)
	{
		refuse("overlapping sections");
		return -2;
	}
	for (u32 s = 0; s < 2; ++s)
		Space.setExternal(s, ExternalFile[s] ? &ExternalFile[s]->Space : nullptr);
	CheckedEntries = 0;
	SpaceReady = true;
	return 0;
}

int File::initStreamed()
{
	// The limit 0xFFFFFFFF means that all is loaded. This pass reaches the entries located in
	// chunks, which readBody() leaves because its limit stops at the end of the body.
	if (prepareStreamed() != 0 || !checkEntries(OffsetTable, getHeaderWord(EHF_OFFSET_COUNT), 0xFFFFFFFFu))
		return -2;
	// Only the images actually referred to stay reachable: the others may go away.
	const u32 slot = getBase() >> 31;
	for (u32 s = 0; s < 2; ++s)
		if (s != slot && !UsedExternal[s])
			Space.setExternal(s, nullptr);
	return 0;
}

bool File::inChunkTableArea(u32 offset) const
{
	const u32 boundary = static_cast<u32>(BodyBoundary);
	return ChunkCount > 0 && offset >= boundary && offset - boundary < 8u * static_cast<u32>(ChunkCount);
}

s32 File::chunkOf(u32 offset) const
{
	// Ranges are half open: offset 756 with size 44 covers 756 to 799, and an empty chunk contains
	// nothing.
	for (s32 i = 0; i < ChunkCount; ++i)
		if (offset >= ChunkTable[i].Offset && offset - ChunkTable[i].Offset < ChunkTable[i].Size)
			return i;
	return -1;
}

// True means that no entry was refused, not that all were checked: it is also returned at the
// first entry not loaded yet, where CheckedEntries lets the next call resume.
bool File::checkEntries(const u32* table, u32 count, u32 loadedEnd)
{
	const u32 base = Space.getBase();
	const bool streamed = OffsetTable != nullptr;
	for (; CheckedEntries < count; ++CheckedEntries)
	{
		const u32 i = CheckedEntries;
		const u32 location = core::readLE32(table + i);
		if (Space.isExternal(location))
		{
			refuse("a listed reference lies in another file");
			return false;
		}
		// Its bytes are not read yet: the rest waits for the next block.
		if (location - base >= loadedEnd)
			return true;
		// Entries inside the chunk table are left as they are, with their targets.
		if (streamed && inChunkTableArea(location - base))
			continue;
		const u8* at = Space.resolve(location, 4);
		if (!at)
		{
			refuse("a listed reference lies outside the image");
			return false;
		}
		// Entry 0 names the header's table field: only its place is checked.
		if (i != 0 && !checkTarget(location, at))
			return false;
	}
	return true;
}

bool File::checkTarget(u32 location, const u8* at)
{
	const u32 value = core::readLE32(at);
	if (value == 0)
		return true;
	if (Space.isExternal(value))
	{
		const u32 slot = value >> 31;
		if (!Space.resolve(value, 0))
		{
			refuse("an external reference leaves the other image");
			return false;
		}
		// Noted so that initStreamed() keeps the link to that image.
		UsedExternal[slot] = ExternalFile[slot];
		return true;
	}
	const u32 base = Space.getBase();
	const u32 target = value - base;
	if (!Space.resolve(value, 0))
	{
		refuse("a reference points outside the image");
		return false;
	}
	if (ChunkCount > 0 && target > static_cast<u32>(BodyBoundary) && OffsetTable)
	{
		// With chunks at 756 (size 44) and 800 (size 50), a body reference to 800 passes and one
		// to 810 is refused; 810 passes from inside the second chunk but not from the first.
		const s32 from = chunkOf(location - base);
		const s32 to = chunkOf(target);
		// From the body only a chunk's first byte; from inside a chunk, that same chunk.
		const bool fits = from < 0 ? (to >= 0 && ChunkTable[to].Offset == target) : to == from;
		if (!fits)
		{
			refuse("a reference into the removable chunks matches no chunk");
			return false;
		}
	}
	return true;
}

// False for every reference once releaseChunks() has run, so false does not prove that the target
// is in the body. ChunkCount keeps its value then, which is why the table is tested before
// chunkOf() reads it.
bool File::isInChunk(u32 reference) const
{
	if (reference == 0 || !ChunkTable || Space.isExternal(reference))
		return false;
	return chunkOf(reference - Space.getBase()) >= 0;
}

void File::releaseChunks()
{
	if (!ChunkBlocks)
		return;
	// Has to happen while the table still exists, or Space would go on mapping to freed blocks.
	// Chunks ascend, so cutting from the first offset drops them all and spares the body.
	if (ChunkCount > 0)
		Space.removeRegionsFrom(ChunkTable[0].Offset);
	freeChunks();
}

void File::freeChunks()
{
	if (ChunkBlocks)
	{
		// Without separate chunks only the first pointer is an allocation; the others point inside
		// it.
		const s32 blocks = SeparateChunks ? ChunkCount : (ChunkCount > 0 ? 1 : 0);
		for (s32 i = 0; i < blocks; ++i)
			PeluneFree(ChunkBlocks[i]);
	}
	PeluneFree(ChunkBlocks);
	PeluneFree(ChunkTable);
	ChunkBlocks = nullptr;
	ChunkTable = nullptr;
}

void File::freeAll()
{
	for (u32 s = 0; s < 2; ++s)
	{
		// Another file may have taken the slot since; its registration is left alone.
		if (ExternalFile[s] == this)
		{
			ExternalFile[s] = nullptr;
			ExternalFilePtr[s] = nullptr;
		}
	}
	freeChunks();
	if (OwnsImage)
		PeluneFree(Image);
	Image = nullptr;
	OwnsImage = false;
	ImageSize = 0;
	Relocated = false;
	Accepted = false;
	SpaceReady = false;
	CheckedEntries = 0;
	Space.clear();
	UsedExternal[0] = UsedExternal[1] = nullptr;
}

} // namespace res
} // namespace pelune
