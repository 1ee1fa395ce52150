// The container: how stored references resolve (body boundary, chunks, entry 0, base 2^31,
// the external slot), what is refused, and relocation that leaves the image as read. The
// containers are laid out by a python script from the file layout alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ModelFixtures.h"
#include "collada/resource/CResFileReader.h"
#include "collada/resource/resFile.h"
#include "core/ByteReader.h"
#include "core/io/IReadFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;

namespace
{

class Container : public ::testing::Test
{
protected:
	// The images go to a folder of this test process: others may be writing theirs.
	static void SetUpTestSuite()
	{
		Folder.reset(new test::OwnFolder(modeltest::onDisk("bres")));
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/bres_images.py '" +
									Folder->path() + "'"));
	}
	static void TearDownTestSuite() { Folder.reset(); }
	void SetUp() override { res::File::resetStatics(); }
	void TearDown() override { res::File::resetStatics(); }

	static std::vector<unsigned char> bytes(const char* name)
	{
		return modeltest::readBytes(Folder->file(std::string(name) + ".bdae"));
	}
	//! Loads the container through a reader over memory; 0 when accepted.
	static int load(res::File& f, const char* name)
	{
		const std::vector<unsigned char> b = bytes(name);
		char* copy = new char[b.size() + 1];
		std::memcpy(copy, b.data(), b.size());
		io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(b.size()), name, true);
		collada::CResFileReader reader(file);
		const int result = f.Init(&reader);
		file->drop();
		return result;
	}
	//! The body word i of a loaded image as stored.
	static u32 bodyWord(const res::File& f, u32 i) { return core::readLE32(f.Image + res::EHF_SIZE + 4 * i); }

	static std::unique_ptr<test::OwnFolder> Folder;
};

std::unique_ptr<test::OwnFolder> Container::Folder;

} // namespace

TEST_F(Container, ReferencesResolveByTheirPlaceInTheFile)
{
	{
		res::File f;
		ASSERT_EQ(0, load(f, "at_boundary"));
		// o = B is still the body: the address one past its last byte, fit for an empty array.
		EXPECT_EQ(f.Space.resolve(bodyWord(f, 1), 0), f.Image + f.ImageSize);
		EXPECT_EQ(f.Space.resolve(bodyWord(f, 1), 1), nullptr);
		EXPECT_EQ(f.BodyBoundary, static_cast<s32>(f.TotalSize));
		EXPECT_EQ(core::readLE32(f.Space.resolve(bodyWord(f, 3), 4)), 7u);
	}
	{
		res::File f;
		ASSERT_EQ(0, load(f, "chunk_start"));
		const u8* chunk = f.Space.resolve(bodyWord(f, 1), 8);
		EXPECT_EQ(chunk, f.ChunkBlocks[0]);
		EXPECT_EQ(core::readLE32(chunk), 0x11111111u);
	}
	{
		test::LogCapture log;
		res::File f;
		EXPECT_EQ(1, load(f, "past_boundary"));
		EXPECT_TRUE(log.contains("points outside the image"));
		EXPECT_EQ(f.Image, nullptr);
	}
}

TEST_F(Container, EntryZeroIsOnlyAPlaceAndHighBasesSubtract)
{
	res::File wild;
	ASSERT_EQ(0, load(wild, "entry0_wild"));
	EXPECT_EQ(bodyWord(wild, 1), 0xDEADBEEFu);

	res::File high;
	ASSERT_EQ(0, load(high, "base_high"));
	EXPECT_EQ(high.getBase(), 0x80000000u);
	EXPECT_EQ(high.Space.resolve(bodyWord(high, 1), 4), high.Image + res::EHF_SIZE + 8);
	EXPECT_EQ(res::File::ExternalFile[1], &high);

	// A base-0 file's values with bit 31 set name the slot-1 image.
	res::File child;
	ASSERT_EQ(0, load(child, "external"));
	const u8* other = child.Space.resolve(bodyWord(child, 1), 4);
	EXPECT_EQ(other, high.Image + res::EHF_SIZE + 8);
	EXPECT_EQ(core::readLE32(other), 7u);
	EXPECT_EQ(child.getUsedExternal(1), &high);
}

TEST_F(Container, AnExternalReferenceWithoutItsImageIsRefused)
{
	test::LogCapture log;
	res::File child;
	EXPECT_EQ(1, load(child, "external"));
	EXPECT_TRUE(log.contains("external reference"));
}

TEST_F(Container, MalformedContainersAreRefusedWithALine)
{
	const struct
	{
		const char* Name;
		const char* Line;
	} cases[] = {
		{"wild_target", "external reference leaves"},
		{"wild_location", "lies in another file"},
		{"chunk_middle", "matches no chunk"},
		{"into_table", "points outside the image"},
		{"wrong_magic", "wrong magic"},
		{"truncated", "does not match the file"},
	};
	for (const auto& c : cases)
	{
		test::LogCapture log;
		res::File f;
		EXPECT_EQ(1, load(f, c.Name)) << c.Name;
		EXPECT_TRUE(log.contains(c.Line)) << c.Name << ": " << log.text();
		EXPECT_FALSE(f.Accepted);
	}
}

TEST_F(Container, ChunksApartAndInOneBlockResolveAlike)
{
	res::File apart, block;
	ASSERT_EQ(0, load(apart, "chunks_apart"));
	ASSERT_EQ(0, load(block, "chunks_block"));
	EXPECT_TRUE(apart.SeparateChunks);
	EXPECT_FALSE(block.SeparateChunks);
	EXPECT_EQ(block.ChunkBlocks[1], block.ChunkBlocks[0] + (block.ChunkTable[1].Offset - block.ChunkTable[0].Offset));
	for (const res::File* f : {&apart, &block})
	{
		const u8* c0 = f->Space.resolve(bodyWord(*f, 1), 8);
		const u8* c1 = f->Space.resolve(bodyWord(*f, 2), 12);
		ASSERT_TRUE(c0 && c1);
		EXPECT_EQ(c1, f->ChunkBlocks[1]);
		EXPECT_EQ(core::readLE32(c0 + 4), 0xAAAA0000u);
		// A reference inside a chunk names a place of the same chunk.
		EXPECT_EQ(core::readLE32(f->Space.resolve(core::readLE32(c1), 4)), 0xBBBB0001u);
	}
	// Freed chunks resolve to nothing.
	apart.releaseChunks();
	EXPECT_EQ(apart.Space.resolve(bodyWord(apart, 1), 1), nullptr);
	EXPECT_EQ(apart.ChunkBlocks, nullptr);
}

TEST_F(Container, AnImageCheckedInPlaceTwiceIsUnchanged)
{
	std::vector<unsigned char> b = bytes("at_boundary");
	const std::vector<unsigned char> original = b;
	res::File f;
	f.Image = b.data();
	f.ImageSize = static_cast<u32>(b.size());
	ASSERT_EQ(0, f.Init());
	const u32 ref = core::readLE32(b.data() + 72 + 12);
	const u8* first = f.Space.resolve(ref, 4);
	ASSERT_EQ(0, f.Init());
	EXPECT_EQ(b, original);
	EXPECT_EQ(f.Space.resolve(ref, 4), first);
	EXPECT_EQ(core::readLE32(first), 7u);
	f.Image = nullptr;

	// A wrong magic answers -1.
	b[0] = 'X';
	res::File g;
	g.Image = b.data();
	g.ImageSize = static_cast<u32>(b.size());
	EXPECT_EQ(-1, g.Init());
	g.Image = nullptr;
}
