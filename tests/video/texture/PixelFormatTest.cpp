/*
 * Checks the pixel format table and the helpers that describe formats. The first test walks the
 * whole table and holds each row against rules that tie its sizes, masks, shifts and element
 * numbers together, which catches a mistyped entry in a newly added format. The others compare
 * pitches and sizes, look-ups by mask, swizzle tables and byte swapping with written-out results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/getStrings.h"
#include "video/texture/PixelFormat.h"

namespace
{
namespace pixelformat {

using namespace pelune;
using namespace pelune::video;
using namespace pelune::video::pixel_format;
// The pixel loops' internals (the vertex attributes have a detail namespace too).
namespace detail = pixel_format::detail;

TEST(PixelFormatTable, RowsAreConsistent)
{
	for (u32 i = 0; i < EPF_UNKNOWN; ++i)
	{
		SCOPED_TRACE(getPixelFormatName(E_PIXEL_FORMAT(i)));
		const detail::SPixelFormatDesc& d = detail::PFDTable[i];
		const u32 blockPixels = d.BlockWidth * d.BlockHeight;
		// Stencil formats can take less than a byte, so their bits can't be worked out from
		// BytesPerBlock; they are left out of that rule and of the mask rules.
		const bool stencilOnly = (d.Flags & EPFF_STENCIL) && !(d.Flags & EPFF_DEPTH);
		ASSERT_GT(blockPixels, 0u);
		if (!stencilOnly)
		{
			EXPECT_EQ(d.BitsPerPixel, d.BytesPerBlock * 8u / blockPixels);
		}
		if (d.Flags & EPFF_COMPRESSED)
		{
			for (u32 c = 0; c < 4; ++c)
				EXPECT_EQ(d.ChannelMasks[c], 0u);
			continue;
		}
		EXPECT_EQ(d.BlockWidth, 1);
		EXPECT_EQ(d.BlockHeight, 1);
		EXPECT_EQ(bool(d.Flags & EPFF_ALPHA), d.ChannelBits[3] != 0);
		if ((d.Flags & EPFF_FLOAT) || stencilOnly)
			continue;
		u32 present = 0;
		for (u32 c = 0; c < 4; ++c)
		{
			SCOPED_TRACE(c);
			// The u64 keeps the shift defined for a 32-bit channel. Green of EPF_R5G6B5 has 6 bits
			// at shift 5: 63 << 5 = 0x07e0.
			const u64 expect = d.ChannelBits[c] ? ((u64(1) << d.ChannelBits[c]) - 1) << d.ChannelShifts[c] : 0;
			EXPECT_EQ(u64(d.ChannelMasks[c]), expect);
			EXPECT_LE(u32(d.ChannelBits[c]) + d.ChannelShifts[c], d.BytesPerBlock * 8u);
			present += d.ChannelBits[c] != 0;
			const u32 elementBits = d.ValueType == EPVT_U8 ? 8 : d.ValueType == EPVT_U16 ? 16 : 32;
			if (!(d.Flags & EPFF_PACKED) && d.ChannelElements[c] != 255)
			{
				EXPECT_EQ(d.ChannelShifts[c], d.ChannelElements[c] * elementBits);
			}
		}
		// A luminance format lists its one value under red, green and blue, so EPF_L8 has three
		// channels present and a count of 3 - 2 = 1.
		EXPECT_EQ(d.ChannelCount, (d.Flags & EPFF_LUMINANCE) ? present - 2 : present);
	}
	EXPECT_EQ(getStringsInternal((E_PIXEL_FORMAT*)nullptr)[EPF_UNKNOWN], nullptr);
	EXPECT_STREQ(getStringsInternal((E_PIXEL_FORMAT*)nullptr)[EPF_R5G6B5], "R5G6B5");
	EXPECT_STREQ(getPixelFormatName(EPF_UNKNOWN), "unknown");
	EXPECT_EQ(core::getStrings<E_PIXEL_FORMAT>(), getStringsInternal((E_PIXEL_FORMAT*)nullptr));
}

TEST(PixelFormatTable, PitchesAndSizes)
{
	EXPECT_EQ(computePitch(EPF_COMPRESSED_RGB_PVRTC_2BPP, 9), 16u);
	EXPECT_EQ(computePitch(EPF_STENCIL4, 3), 1u);
	EXPECT_EQ(computePitch(EPF_STENCIL1, 7), 0u);
	EXPECT_EQ(computePitch(EPF_UNKNOWN, 1234), 0u);
	EXPECT_EQ(computePitch(EPF_R8G8B8, 5), 15u);
	// PVRTC sizes have a floor of 2 x 2 blocks: 4 x 4 pixels fit one block of 8 bytes but take 32.
	EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGBA_PVRTC_4BPP, 4, 4), 32u);
	EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGB_S3TC_DXT1, 1, 1), 8u);
	EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGBA_S3TC_DXT5, 8, 6), 64u);
	// The argument's type matters: 3u multiplies the size as a third dimension, 64 * 3 = 192,
	// while u8(3) further down counts mipmap levels, 64 + 16 + 4 = 84.
	EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 4, 4, 3u), 192u);
	EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 7, false), 8u);
	EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 8, false), 4u);
	// Level 40 is past the chain's end and past the width of a 32-bit shift; each side must stay
	// at 1.
	EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 40, false), 4u);
	EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 2, true), 16384u);
	EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 16, 16, 8u, 2, true), 16u * 4 * 4 * 2);
	EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 4, 4, u8(3), false), 84u);
	EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 4, 4, u8(0), false), 0u);
	// A chain of 40 x 8 keeps every level's own width: 40, 20, 10, 5, 2, 1 (rows 8, 4, 2, 1...).
	EXPECT_EQ(computeSizeInBytes(EPF_L8, 40, 8, u8(6), false), 320u + 80 + 20 + 5 + 2 + 1);
	EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 16, 16, u8(5), false), 128u + 32 + 32 + 32 + 32);
}

TEST(PixelFormatTable, LookUps)
{
	EXPECT_EQ(getFormat(0xf800, 0x07e0, 0x001f, 0), EPF_R5G6B5);
	EXPECT_EQ(getFormat(0xff, 0xff, 0xff, 0), EPF_L8);
	// Compressed rows have zero masks, so four zeros fit several formats and this one is the
	// expected answer.
	EXPECT_EQ(getFormat(0, 0, 0, 0), EPF_COMPRESSED_RGB_S3TC_DXT1);
	EXPECT_EQ(getFormat(0x7c00, 0x3e0, 0x1f, 0x8000), EPF_A1R5G5B5);
	EXPECT_EQ(getFormat(0x1, 0x2, 0x4, 0x8), EPF_UNKNOWN);
	EXPECT_EQ(getPackedType(EPF_R8G8B8), EPVT_U32);
	EXPECT_EQ(getPackedType(EPF_A8L8), EPVT_U16);
	EXPECT_EQ(getPackedType(EPF_RGBA16F), EPVT_NONE);
	EXPECT_EQ(getPackedType(EPF_STENCIL1), EPVT_NONE);
	EXPECT_EQ(getPackedType(EPF_A2B10G10R10), EPVT_U32);
	EXPECT_EQ(getPackedType(EPF_L8), EPVT_U8);
}

TEST(PixelFormatTable, SwizzleTables)
{
	u8 t[4] = {9, 9, 9, 9};
	// Entry i is the source element for destination element i: red is element 1 of EPF_A8R8G8B8
	// and element 0 of EPF_R8G8B8A8, so t[0] is 1.
	computeRelativeSwizzleTable(EPF_A8R8G8B8, EPF_R8G8B8A8, t);
	EXPECT_EQ(std::vector<u8>(t, t + 4), (std::vector<u8>{1, 2, 3, 0}));
	u8 l[4] = {9, 9, 9, 9};
	computeRelativeSwizzleTable(EPF_L8A8, EPF_A8L8, l);
	EXPECT_EQ(l[0], 1);
	EXPECT_EQ(l[1], 0);
	u8 r[4] = {9, 9, 9, 7};
	// The source has no alpha, so entry 3 keeps the caller's 7; a caller that reads it must set it
	// first.
	computeRelativeSwizzleTable(EPF_R8G8B8, EPF_R8G8B8A8, r);
	EXPECT_EQ(std::vector<u8>(r, r + 4), (std::vector<u8>{0, 1, 2, 7}));
	// A destination channel without an element is skipped, not written at entry 255.
	u8 p[4] = {9, 9, 9, 9};
	computeRelativeSwizzleTable(EPF_R8G8B8A8, EPF_R5G6B5, p);
	EXPECT_EQ(std::vector<u8>(p, p + 4), (std::vector<u8>{9, 9, 9, 9}));
}

TEST(PixelFormatTable, SwapBytes)
{
	const u8 src[6] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc};
	u8 dst[6] = {};
	ASSERT_TRUE(swapBytes(EPF_R5G6B5, src, 6, false, dst));
	EXPECT_EQ(std::vector<u8>(dst, dst + 6), (std::vector<u8>{0x34, 0x12, 0x78, 0x56, 0xbc, 0x9a}));
	const u8 word[5] = {1, 2, 3, 4, 5};
	u8 out[5] = {0, 0, 0, 0, 0};
	// The words are 4 bytes here. The fifth byte is no whole word and isn't copied to out.
	ASSERT_TRUE(swapBytes(EPF_A2B10G10R10, word, 5, false, out));
	EXPECT_EQ(std::vector<u8>(out, out + 5), (std::vector<u8>{4, 3, 2, 1, 0}));
	u8 untouched[6] = {};
	EXPECT_FALSE(swapBytes(EPF_A8R8G8B8, src, 6, false, untouched));
	EXPECT_FALSE(swapBytes(EPF_R5G6B5, src, 6, true, untouched));
	EXPECT_FALSE(swapBytes(EPF_COMPRESSED_RGBA_S3TC_DXT5, src, 6, false, untouched));
	EXPECT_EQ(std::vector<u8>(untouched, untouched + 6), std::vector<u8>(6, 0));
	// In place, one byte after the last word stays.
	u8 inPlace[5] = {1, 2, 3, 4, 5};
	ASSERT_TRUE(swapBytes(EPF_L16, inPlace, 5, false, inPlace));
	EXPECT_EQ(std::vector<u8>(inPlace, inPlace + 5), (std::vector<u8>{2, 1, 4, 3, 5}));
}

} // namespace pixelformat
} // namespace
