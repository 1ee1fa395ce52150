#include <cstring>

#include <gtest/gtest.h>

#include "core/aabbox3d.h"
#include "core/computeBoundingBox.h"

using namespace pelune;
using namespace pelune::video;
typedef core::aabbox3d<float> box3f;

namespace
{
template <class T, size_t N>
box3f boxOf(const T (&values)[N], E_VERTEX_ATTRIBUTE_VALUE_TYPE type, u32 valueCount, u32 stride, u32 count)
{
	box3f box(9, 9, 9, 9, 9, 9);
	core::computeBoundingBox(values, type, valueCount, stride, count, box);
	return box;
}
} // namespace

TEST(ComputeBoundingBox, EveryValueType)
{
	const s8 bytes[] = {-5, 1, 2, 3, -1, 7};
	EXPECT_EQ(box3f(-5, -1, 2, 3, 1, 7), boxOf(bytes, EVAVT_BYTE, 3, 3, 2));
	const u8 ubytes[] = {250, 1, 2, 3, 200, 7};
	EXPECT_EQ(box3f(3, 1, 2, 250, 200, 7), boxOf(ubytes, EVAVT_UBYTE, 3, 3, 2));
	const s16 shorts[] = {-30000, 5, 0, 0, 30000, -7, 0, 0};
	EXPECT_EQ(box3f(-30000, -7, 0, 30000, 5, 0), boxOf(shorts, EVAVT_SHORT, 2, 8, 2));
	const u16 ushorts[] = {65535, 0, 1, 2, 3, 4};
	EXPECT_EQ(box3f(2, 0, 1, 65535, 3, 4), boxOf(ushorts, EVAVT_USHORT, 3, 6, 2));
	const s32 ints[] = {-100000, 0, 0, 100000, 1, 1};
	EXPECT_EQ(box3f(-100000, 0, 0, 100000, 1, 1), boxOf(ints, EVAVT_INT, 3, 12, 2));
	// Unsigned values above 2^31 stay positive.
	const u32 uints[] = {0x80000000u, 0, 0, 1, 2, 3};
	EXPECT_EQ(box3f(1, 0, 0, 2147483648.f, 2, 3), boxOf(uints, EVAVT_UINT, 3, 12, 2));
	const f32 floats[] = {0.5f, -2, 3, 1, 2, -3, -1, 0, 0};
	EXPECT_EQ(box3f(-1, -2, -3, 1, 2, 3), boxOf(floats, EVAVT_FLOAT, 3, 12, 3));
}

TEST(ComputeBoundingBox, Edges)
{
	const f32 floats[] = {1, 2, 3, 4, 5, 6};
	// Count 0: the zero box.
	EXPECT_EQ(box3f(0, 0, 0, 0, 0, 0), boxOf(floats, EVAVT_FLOAT, 3, 12, 0));
	// Two components: z spans 0 to 0; the third value of each position is never read.
	EXPECT_EQ(box3f(1, 2, 0, 4, 5, 0), boxOf(floats, EVAVT_FLOAT, 2, 12, 2));
	// Four components: only three are used.
	EXPECT_EQ(box3f(1, 2, 3, 1, 2, 3), boxOf(floats, EVAVT_FLOAT, 4, 16, 1));
	// Stride 0: only the first position.
	EXPECT_EQ(box3f(1, 2, 3, 1, 2, 3), boxOf(floats, EVAVT_FLOAT, 3, 0, 2));
	// An unknown type leaves the box as it was.
	EXPECT_EQ(box3f(9, 9, 9, 9, 9, 9), boxOf(floats, static_cast<E_VERTEX_ATTRIBUTE_VALUE_TYPE>(7), 3, 12, 2));
	// Unaligned data is read safely.
	u8 raw[1 + 2 * 12] = {};
	const f32 p[] = {-1, 0, 1, 1, 0, -1};
	std::memcpy(raw + 1, p, sizeof(p));
	box3f box;
	core::computeBoundingBox(raw + 1, EVAVT_FLOAT, 3, 12, 2, box);
	EXPECT_EQ(box3f(-1, 0, -1, 1, 0, 1), box);
}
