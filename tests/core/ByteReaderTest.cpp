/*
 * Checks that the byte reader and writer agree on little-endian layout and refuse to go past the
 * end of their buffer. One small table of bytes serves as input for the reader tests and as
 * expected output for the writer test, so a change to it affects both. A second set of bytes comes
 * from a Python script, which keeps a mistake shared by reader and writer from going unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <limits>

#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;
using namespace pelune::core;

namespace
{

// 0x12345678 little-endian, -2 as s16, 1.5f (0x3FC00000), then one odd byte.
const u8 Bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x99};

TEST(ByteReader, ReadsLittleEndianValuesInOrder)
{
	ByteReader r(Bytes, sizeof(Bytes));
	u32 u;
	s16 s;
	f32 f;
	u8 b;
	ASSERT_TRUE(r.readU32(u));
	EXPECT_EQ(u, 0x12345678u);
	ASSERT_TRUE(r.readS16(s));
	EXPECT_EQ(s, -2);
	ASSERT_TRUE(r.readF32(f));
	EXPECT_EQ(f, 1.5f);
	ASSERT_TRUE(r.readU8(b));
	EXPECT_EQ(b, 0x99);
	EXPECT_TRUE(r.atEnd());

	EXPECT_EQ(readLE32(Bytes), 0x12345678u);
	EXPECT_EQ(readLE16(Bytes + 2), 0x1234u);
	// The bytes FE FF 00 00 form a positive 32-bit value; the same first two bytes read as s16
	// gave -2 above.
	EXPECT_EQ(readLES32(Bytes + 4), 0x0000FFFE);
	EXPECT_EQ(readLEF32(Bytes + 6), 1.5f);
}

// Bytes packed by Python's struct module, not by our own writer.
TEST(ByteReader, ReadsValuesPackedByPythonStruct)
{
	const test::OwnFolder folder(KV_BINARY_DIR "/fixtures/core");
	const std::string out = folder.file("le_values.bin");
	const std::string cmd = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/core_le_values.py " + out;
	ASSERT_EQ(std::system(cmd.c_str()), 0);
	std::ifstream in(out, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// The sum lists the field sizes in reading order, 25 bytes in all, so a change to the script's
	// layout shows up here first.
	ASSERT_EQ(bytes.size(), 4u + 2 + 2 + 4 + 4 + 8 + 1);

	ByteReader r(bytes.data(), bytes.size());
	u32 a;
	s16 b;
	u16 c;
	f32 d;
	s32 e;
	u64 f;
	u8 g;
	ASSERT_TRUE(r.readU32(a) && r.readS16(b) && r.readU16(c) && r.readF32(d) && r.readS32(e) && r.readU64(f) && r.readU8(g));
	EXPECT_EQ(a, 0xCAFEBABEu);
	EXPECT_EQ(b, -12345);
	EXPECT_EQ(c, 54321u);
	EXPECT_EQ(d, -0.15625f);
	EXPECT_EQ(e, -2000000000);
	EXPECT_EQ(f, 0x0123456789ABCDEFull);
	EXPECT_EQ(g, 0x7F);
	EXPECT_FALSE(r.readU8(g));

	// Writing the values back must reproduce the Python bytes exactly, which checks the writer
	// against the same outside source.
	std::vector<u8> copy(bytes.size());
	ByteWriter w(copy.data(), copy.size());
	ASSERT_TRUE(w.writeU32(a) && w.writeS16(b) && w.writeU16(c) && w.writeF32(d) && w.writeS32(e) && w.writeU64(f) && w.writeU8(g));
	EXPECT_EQ(0, std::memcmp(copy.data(), bytes.data(), bytes.size()));
}

TEST(ByteReader, ReadsPastTheEndFailAndChangeNothing)
{
	ByteReader r(Bytes, sizeof(Bytes));
	// Three of the 11 bytes remain, so a four-byte read must fail, leaving both the variable and
	// the position alone, while a two-byte read still works.
	ASSERT_TRUE(r.skip(8));
	u32 u = 0xDEADBEEF;
	EXPECT_FALSE(r.readU32(u));
	EXPECT_EQ(u, 0xDEADBEEFu);
	EXPECT_EQ(r.position(), 8u);
	u16 h;
	EXPECT_TRUE(r.readU16(h));
	u8 tail[2];
	EXPECT_FALSE(r.readBytes(tail, 2));
	EXPECT_FALSE(r.skip(2));
	EXPECT_TRUE(r.skip(1));
	u8 b;
	EXPECT_FALSE(r.readU8(b));
	EXPECT_FALSE(r.seek(sizeof(Bytes) + 1));
	EXPECT_TRUE(r.seek(0));

	ByteReader empty(nullptr, 100); // no data means no bytes
	EXPECT_EQ(empty.size(), 0u);
	EXPECT_FALSE(empty.readU8(b));
}

TEST(ByteReader, OffsetsNearTheLimitOfSizeTDoNotWrap)
{
	ByteReader r(Bytes, sizeof(Bytes));
	const std::size_t huge = std::numeric_limits<std::size_t>::max();
	u32 u;
	// Adding the four bytes of a u32 to this offset would wrap round to 2, which a plain sum check
	// would accept.
	EXPECT_FALSE(r.peekAt(huge - 1, u));
	// Offset 8 would need bytes up to 12 of 11; offset 7 on the next line ends exactly at 11.
	EXPECT_FALSE(r.peekAt(sizeof(Bytes) - 3, u));
	EXPECT_TRUE(r.peekAt(sizeof(Bytes) - 4, u));
	EXPECT_FALSE(r.contains(4, huge));
	EXPECT_FALSE(r.skip(huge));
	ByteReader sub;
	EXPECT_FALSE(r.subView(huge, 2, sub));
	EXPECT_FALSE(r.subView(2, huge, sub));
	ASSERT_TRUE(r.subView(4, 2, sub));
	s16 s;
	EXPECT_TRUE(sub.readS16(s));
	EXPECT_EQ(s, -2);
	// The sub-view ends after its two bytes even though the parent has more. The cast only
	// provides a place to write to.
	EXPECT_FALSE(sub.readU8(*reinterpret_cast<u8*>(&s)));
	// Peeking and subView leave the parent's position alone, whereas readView below moves it on by
	// the length taken.
	EXPECT_EQ(r.position(), 0u);

	ByteReader view;
	ASSERT_TRUE(r.readView(4, view));
	EXPECT_EQ(view.size(), 4u);
	EXPECT_EQ(r.position(), 4u);
	EXPECT_FALSE(r.readView(huge, view));
}

TEST(ByteWriter, WritesLittleEndianAndStopsAtTheEnd)
{
	u8 out[11] = {};
	ByteWriter w(out, sizeof(out));
	EXPECT_TRUE(w.writeU32(0x12345678u));
	EXPECT_TRUE(w.writeS16(-2));
	// This zero and the 0x3FC0 after it lay down 00 00 C0 3F, the same bytes as 1.5f in the table.
	EXPECT_TRUE(w.writeU16(0));
	EXPECT_TRUE(w.writeU16(0x3FC0));
	EXPECT_FALSE(w.writeU16(0x1111)); // one byte left
	EXPECT_TRUE(w.writeU8(0x99));
	EXPECT_FALSE(w.writeU8(0));
	EXPECT_EQ(w.position(), sizeof(out));
	EXPECT_EQ(0, std::memcmp(out, Bytes, sizeof(Bytes)));

	u8 f[4];
	writeLEF32(f, 1.5f);
	EXPECT_EQ(readLE32(f), 0x3FC00000u);
	writeLE64(out, 0x0102030405060708ull);
	EXPECT_EQ(out[0], 0x08);
	EXPECT_EQ(out[7], 0x01);
	EXPECT_EQ(readLE64(out), 0x0102030405060708ull);
}

} // namespace
