// The checked offset accessor that every reader of model images goes through.
#include <gtest/gtest.h>

#include <cstring>

#include "core/COffsetSpace.h"

using namespace pelune;
using core::COffsetSpace;
using core::ROffset;

TEST(OffsetSpace, ResolvesOnlyInsideOneRegion)
{
	// Aligned storage, so a misaligned result below can come from the offset alone.
	alignas(8) u8 header[60] = {};
	alignas(8) u8 body[64] = {};
	alignas(8) u8 chunk[16] = {};
	COffsetSpace space;
	space.setBase(0, 1000);
	ASSERT_TRUE(space.addRegion(0, 60, header, true));
	ASSERT_TRUE(space.addRegion(100, 164, body, true));
	ASSERT_TRUE(space.addRegion(200, 216, chunk, false));
	// Region ends are exclusive: [150, 170) runs into [100, 164), and [90, 101) shares just offset
	// 100 with it.
	EXPECT_FALSE(space.addRegion(150, 170, body, true)) << "overlap";
	EXPECT_FALSE(space.addRegion(90, 101, body, true)) << "overlap";

	EXPECT_EQ(space.resolve(100, 64), body);
	EXPECT_EQ(space.resolve(104, 64), nullptr) << "runs past the region";
	EXPECT_EQ(space.resolve(164, 0), body + 64) << "an empty array at the end";
	EXPECT_EQ(space.resolve(80, 1), nullptr) << "between regions";
	EXPECT_EQ(space.resolve(204, 4), chunk + 4);
	// Offset 0 lies inside the header region, yet a typed offset of 0 means null and is not
	// resolved.
	EXPECT_EQ(space.get(ROffset<u32>{0}), nullptr) << "null";
	EXPECT_EQ(space.get(ROffset<u32>{102}), nullptr) << "misaligned";
	// 0x40000001 elements of 4 bytes are 0x100000004 bytes, which cut to 32 bits would be 4 and
	// seem to fit.
	EXPECT_EQ(space.getArray(ROffset<u32>{100}, 0x40000001u), nullptr) << "the size overflows";
	EXPECT_EQ(space.getArray(ROffset<u32>{100}, 16), reinterpret_cast<const u32*>(body));

	std::memcpy(body + 8, "abc", 4);
	// Fills offsets 160 to 163, up to the region's end, without a zero; "abc" above was copied
	// with its terminator.
	std::memcpy(body + 60, "xyzw", 4);
	EXPECT_STREQ(space.getText(ROffset<char>{108}), "abc");
	EXPECT_EQ(space.getText(ROffset<char>{160}), nullptr) << "no terminator before the region's end";

	// Drops the regions from offset 200 on: the chunk goes, the body stays.
	space.removeRegionsFrom(200);
	EXPECT_EQ(space.resolve(204, 4), nullptr);
	EXPECT_EQ(space.resolve(100, 4), body);
}

TEST(OffsetSpace, ValuesPastTheLocalLimitNameTheOtherImage)
{
	alignas(8) u8 mine[32] = {};
	alignas(8) u8 theirs[32] = {};
	alignas(8) u8 theirChunk[8] = {};
	COffsetSpace other;
	other.setBase(0x80000000u, 100);
	other.addRegion(60, 92, theirs, true);
	other.addRegion(92, 100, theirChunk, false);
	COffsetSpace space;
	space.setBase(0, 100);
	space.addRegion(60, 92, mine, true);
	EXPECT_EQ(space.resolve(0x80000000u | 64, 4), nullptr) << "no image in the slot";
	// The value 0x80000000 | 64 now selects slot 1 with offset 64, which is 4 bytes into the
	// region starting at 60.
	space.setExternal(1, &other);
	EXPECT_TRUE(space.isExternal(0x80000000u | 64));
	EXPECT_EQ(space.resolve(0x80000000u | 64, 4), theirs + 4);
	EXPECT_EQ(space.resolve(0x80000000u | 92, 4), nullptr) << "another image's chunks are private";
	// The other image's own values subtract its base.
	EXPECT_EQ(other.resolve(0x80000000u + 64, 4), theirs + 4);
	// The same value that was refused from outside resolves here, since the region is closed to
	// other spaces but not to its own.
	EXPECT_EQ(other.resolve(0x80000000u + 92, 4), theirChunk);
}
