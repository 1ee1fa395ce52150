/*
 * Keeps one constant descriptor row per pixel format and derives names, sizes, element orders and
 * byte swaps from those rows. Lookups go through getDesc, which sends an out-of-range format to
 * the last row, whose zero sizes make the size functions return 0. The size functions build on
 * each other: computePitch gives one row, computeSizeInBytes multiplies by rows and depth, and the
 * mip versions shrink the sides first and sum the levels. computeRelativeSwizzleTable compares the
 * element positions of two rows for the conversion code. The tables are constant, so the functions
 * can be called in any order.
 */
#include "video/texture/PixelFormat.h"

#include <cstring>

#include "core/byteswap.h"

namespace pelune
{
namespace video
{
namespace
{

// Indexed by the enum value, so the order must match both E_PIXEL_FORMAT and PFDTable. The closing
// nullptr sits at EPF_UNKNOWN and ends the list for code that walks it.
const char* const PixelFormatNames[EPF_UNKNOWN + 1] = {
	"L8", "L16", "A8", "A8L8", "L8A8", "R5G6B5", "A4R4G4B4", "R4G4B4A4", "A1R5G5B5", "R5G5B5A1", "R8G8B8",
	"B8G8R8", "A8R8G8B8", "B8G8R8A8", "R8G8B8A8", "A8B8G8R8", "A2B10G10R10", "COMPRESSED_RGB_S3TC_DXT1",
	"COMPRESSED_RGBA_S3TC_DXT1", "COMPRESSED_RGBA_S3TC_DXT3", "COMPRESSED_RGBA_S3TC_DXT5", "COMPRESSED_ATC_RGB",
	"COMPRESSED_ATC_RGBA", "COMPRESSED_ATC_ALPHA_INTERP", "COMPRESSED_RGB_PVRTC_2BPP", "COMPRESSED_RGBA_PVRTC_2BPP",
	"COMPRESSED_RGB_PVRTC_4BPP", "COMPRESSED_RGBA_PVRTC_4BPP", "RGB16F", "RGBA16F", "RGB32F", "RGBA32F", "DEPTH16",
	"DEPTH24", "DEPTH32", "DEPTH24_STENCIL8", "STENCIL1", "STENCIL4", "STENCIL8", nullptr};

// Any value of 4 or more would do, because computeRelativeSwizzleTable only accepts element
// positions below 4.
const u8 N = 255; // no element

} // namespace

// The unnamed pointer is not read; its type alone selects this overload for the enum.
const char* const* getStringsInternal(E_PIXEL_FORMAT*) { return PixelFormatNames; }

const char* getPixelFormatName(E_PIXEL_FORMAT format)
{
	// The unsigned cast turns negative values into large ones, so they also give "unknown". The
	// strict comparison keeps the nullptr at EPF_UNKNOWN from being returned.
	return static_cast<u32>(format) < EPF_UNKNOWN ? PixelFormatNames[format] : "unknown";
}

namespace pixel_format
{
namespace detail
{

// Block formats have no per-pixel masks, shifts or elements, so those are zero or N and only size,
// channel count, block shape and minimum size vary.
#define PF_COMPRESSED(flags, bytes, bpp, channels, bw, bh, minSize)                                                  \
	{                                                                                                                  \
		flags, {0, 0, 0, 0}, EPVT_U8, bytes, bpp, channels, {0, 0, 0, 0}, {0, 0, 0, 0}, {N, N, N, N}, bw, bh, 1,       \
			minSize                                                                                                    \
	}

// Row order is the enum order; a row out of place silently describes the wrong format. Mask, bit
// count and shift of a channel must agree: R5G6B5 green has mask 0x7e0, which is 6 bits shifted by
// 5.
const SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1] = {
	// Flags, masks R G B A, value type, bytes, bits, channels, bits RGBA, shifts RGBA, elements RGBA, block, min size
	{0x04, {0xff, 0xff, 0xff, 0}, EPVT_U8, 1, 8, 1, {8, 8, 8, 0}, {0, 0, 0, 0}, {0, 0, 0, N}, 1, 1, 1, 0},
	{0x04, {0xffff, 0xffff, 0xffff, 0}, EPVT_U16, 2, 16, 1, {16, 16, 16, 0}, {0, 0, 0, 0}, {0, 0, 0, N}, 1, 1, 1, 0},
	{0x01, {0, 0, 0, 0xff}, EPVT_U8, 1, 8, 1, {0, 0, 0, 8}, {0, 0, 0, 0}, {N, N, N, 0}, 1, 1, 1, 0},
	{0x05, {0xff00, 0xff00, 0xff00, 0xff}, EPVT_U8, 2, 16, 2, {8, 8, 8, 8}, {8, 8, 8, 0}, {1, 1, 1, 0}, 1, 1, 1, 0},
	{0x05, {0xff, 0xff, 0xff, 0xff00}, EPVT_U8, 2, 16, 2, {8, 8, 8, 8}, {0, 0, 0, 8}, {0, 0, 0, 1}, 1, 1, 1, 0},
	{0x40, {0xf800, 0x7e0, 0x1f, 0}, EPVT_U16, 2, 16, 3, {5, 6, 5, 0}, {11, 5, 0, 0}, {N, N, N, N}, 1, 1, 1, 0},
	{0x41, {0xf00, 0xf0, 0xf, 0xf000}, EPVT_U16, 2, 16, 4, {4, 4, 4, 4}, {8, 4, 0, 12}, {N, N, N, N}, 1, 1, 1, 0},
	{0x41, {0xf000, 0xf00, 0xf0, 0xf}, EPVT_U16, 2, 16, 4, {4, 4, 4, 4}, {12, 8, 4, 0}, {N, N, N, N}, 1, 1, 1, 0},
	{0x41, {0x7c00, 0x3e0, 0x1f, 0x8000}, EPVT_U16, 2, 16, 4, {5, 5, 5, 1}, {10, 5, 0, 15}, {N, N, N, N}, 1, 1, 1, 0},
	{0x41, {0xf800, 0x7c0, 0x3e, 0x1}, EPVT_U16, 2, 16, 4, {5, 5, 5, 1}, {11, 6, 1, 0}, {N, N, N, N}, 1, 1, 1, 0},
	{0x00, {0xff, 0xff00, 0xff0000, 0}, EPVT_U8, 3, 24, 3, {8, 8, 8, 0}, {0, 8, 16, 0}, {0, 1, 2, N}, 1, 1, 1, 0},
	{0x00, {0xff0000, 0xff00, 0xff, 0}, EPVT_U8, 3, 24, 3, {8, 8, 8, 0}, {16, 8, 0, 0}, {2, 1, 0, N}, 1, 1, 1, 0},
	{0x01, {0xff00, 0xff0000, 0xff000000, 0xff}, EPVT_U8, 4, 32, 4, {8, 8, 8, 8}, {8, 16, 24, 0}, {1, 2, 3, 0}, 1, 1, 1,
	 0},
	{0x01, {0xff0000, 0xff00, 0xff, 0xff000000}, EPVT_U8, 4, 32, 4, {8, 8, 8, 8}, {16, 8, 0, 24}, {2, 1, 0, 3}, 1, 1, 1,
	 0},
	{0x01, {0xff, 0xff00, 0xff0000, 0xff000000}, EPVT_U8, 4, 32, 4, {8, 8, 8, 8}, {0, 8, 16, 24}, {0, 1, 2, 3}, 1, 1, 1,
	 0},
	{0x01, {0xff000000, 0xff0000, 0xff00, 0xff}, EPVT_U8, 4, 32, 4, {8, 8, 8, 8}, {24, 16, 8, 0}, {3, 2, 1, 0}, 1, 1, 1,
	 0},
	{0x41, {0x3ff, 0xffc00, 0x3ff00000, 0xc0000000}, EPVT_U32, 4, 32, 4, {10, 10, 10, 2}, {0, 10, 20, 30},
	 {N, N, N, N}, 1, 1, 1, 0},
	PF_COMPRESSED(0x08, 8, 4, 3, 4, 4, 0),
	PF_COMPRESSED(0x09, 8, 4, 4, 4, 4, 0),
	PF_COMPRESSED(0x09, 16, 8, 4, 4, 4, 0),
	PF_COMPRESSED(0x09, 16, 8, 4, 4, 4, 0),
	PF_COMPRESSED(0x08, 8, 4, 3, 4, 4, 0),
	PF_COMPRESSED(0x09, 16, 8, 4, 4, 4, 0),
	PF_COMPRESSED(0x09, 16, 8, 4, 4, 4, 0),
	PF_COMPRESSED(0x08, 8, 2, 3, 8, 4, 32),
	PF_COMPRESSED(0x09, 8, 2, 4, 8, 4, 32),
	PF_COMPRESSED(0x08, 8, 4, 3, 4, 4, 32),
	PF_COMPRESSED(0x09, 8, 4, 4, 4, 4, 32),
	{0x02, {0, 0, 0, 0}, EPVT_F16, 6, 48, 3, {16, 16, 16, 0}, {0, 0, 0, 0}, {0, 1, 2, N}, 1, 1, 1, 0},
	{0x03, {0, 0, 0, 0}, EPVT_F16, 8, 64, 4, {16, 16, 16, 16}, {0, 0, 0, 0}, {0, 1, 2, 3}, 1, 1, 1, 0},
	{0x02, {0, 0, 0, 0}, EPVT_F32, 12, 96, 3, {32, 32, 32, 0}, {0, 0, 0, 0}, {0, 1, 2, N}, 1, 1, 1, 0},
	{0x03, {0, 0, 0, 0}, EPVT_F32, 16, 128, 4, {32, 32, 32, 32}, {0, 0, 0, 0}, {0, 1, 2, 3}, 1, 1, 1, 0},
	{0x10, {0xffff, 0, 0, 0}, EPVT_U16, 2, 16, 1, {16, 0, 0, 0}, {0, 0, 0, 0}, {0, N, N, N}, 1, 1, 1, 0},
	{0x50, {0xffffff00, 0, 0, 0}, EPVT_U32, 4, 32, 1, {24, 0, 0, 0}, {8, 0, 0, 0}, {0, N, N, N}, 1, 1, 1, 0},
	{0x10, {0xffffffff, 0, 0, 0}, EPVT_U32, 4, 32, 1, {32, 0, 0, 0}, {0, 0, 0, 0}, {0, N, N, N}, 1, 1, 1, 0},
	{0x70, {0xffffff00, 0xff, 0, 0}, EPVT_U32, 4, 32, 2, {24, 8, 0, 0}, {8, 0, 0, 0}, {N, N, N, N}, 1, 1, 1, 0},
	{0x60, {0xfffffffe, 0, 0, 0}, EPVT_NONE, 1, 1, 1, {1, 0, 0, 0}, {0, 0, 0, 0}, {N, N, N, N}, 1, 1, 1, 0},
	{0x60, {0xfffffff8, 0, 0, 0}, EPVT_NONE, 1, 4, 1, {4, 0, 0, 0}, {0, 0, 0, 0}, {N, N, N, N}, 1, 1, 1, 0},
	{0x20, {0xfffffff0, 0, 0, 0}, EPVT_U8, 1, 8, 1, {8, 0, 0, 0}, {0, 0, 0, 0}, {0, N, N, N}, 1, 1, 1, 0},
	{0x00, {0, 0, 0, 0}, EPVT_U8, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {N, N, N, N}, 0, 0, 0, 0},
};

#undef PF_COMPRESSED

} // namespace detail

using detail::PFDTable;

E_PIXEL_VALUE_TYPE getPackedType(E_PIXEL_FORMAT format)
{
	const detail::SPixelFormatDesc& d = getDesc(format);
	// In a packed format one value already holds the whole pixel, and with one channel the element
	// is the pixel, so the stored type is the answer.
	if ((d.Flags & EPFF_PACKED) || d.ChannelCount == 1)
		return static_cast<E_PIXEL_VALUE_TYPE>(d.ValueType);
	// Two bytes fit a 16-bit word and four a 32-bit one. Three-byte R8G8B8 also reports EPVT_U32,
	// so callers must take the real pixel size from BytesPerBlock.
	if (d.ValueType == EPVT_U8)
		return d.ChannelCount <= 2 ? EPVT_U16 : EPVT_U32;
	if (d.ValueType == EPVT_U16 && d.ChannelCount == 2)
		return EPVT_U32;
	// Float formats with 3 or 4 channels end here, since no integer word type stands for their
	// whole pixel.
	return EPVT_NONE;
}

E_PIXEL_FORMAT getFormat(u32 red, u32 green, u32 blue, u32 alpha)
{
	for (u32 i = 0; i <= EPF_UNKNOWN; ++i)
	{
		const u32* m = PFDTable[i].ChannelMasks;
		// All four masks must match: R8G8B8 and R8G8B8A8 share their colour masks and differ only
		// in alpha, 0 against 0xff000000.
		if (m[0] == red && m[1] == green && m[2] == blue && m[3] == alpha)
			return static_cast<E_PIXEL_FORMAT>(i);
	}
	return EPF_UNKNOWN;
}

u32 computePitch(E_PIXEL_FORMAT format, u32 width)
{
	const detail::SPixelFormatDesc& d = getDesc(format);
	// Taking block width 0 here as well keeps the unknown format away from the division below and
	// gives it pitch 0. R8G8B8 at width 5 gives 5 * 24 >> 3 = 15 bytes.
	if (d.BlockWidth <= 1)
		return (width * d.BitsPerPixel) >> 3;
	// A partly covered block still takes full storage: DXT1 at width 5 needs (5 + 3) / 4 = 2
	// blocks, 16 bytes.
	return (width + d.BlockWidth - 1) / d.BlockWidth * d.BytesPerBlock;
}

u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height)
{
	const detail::SPixelFormatDesc& d = getDesc(format);
	const u32 pitch = computePitch(format, width);
	const u32 rows = d.BlockHeight <= 1 ? height : (height + d.BlockHeight - 1) / d.BlockHeight;
	// The arithmetic is 32-bit, so the result must stay below 4 GiB; image_codec::levelZeroSize
	// covers larger header values.
	const u32 size = pitch * rows;
	// Only the PVRTC rows set a minimum. A 4 x 4 image at 4 bits per pixel is one 8-byte block but
	// counts as 32 bytes.
	return size < d.MinSizeInBytes ? d.MinSizeInBytes : size;
}

u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth)
{
	// The minimum size applies to each slice before the multiplication, and depth 0 gives 0.
	return depth * computeSizeInBytes(format, width, height);
}

namespace
{

u32 mipSide(u32 side, u32 level)
{
	// Shifting a 32-bit value by 32 or more is undefined, hence the guard. Sides stop at 1: side 5
	// gives 2 at level 1, and 1 at levels 2 and 3.
	const u32 s = level >= 32 ? 0 : side >> level;
	return s ? s : 1;
}

} // namespace

u32 computeMipmapSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u8 level, bool uniformPitch)
{
	// Only the width is held back by uniformPitch; the height still shrinks with the level.
	const u32 w = uniformPitch ? width : mipSide(width, level);
	return computeSizeInBytes(format, w, mipSide(height, level));
}

u32 computeMipmapSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth, u8 level, bool uniformPitch)
{
	const u32 w = uniformPitch ? width : mipSide(width, level);
	return computeSizeInBytes(format, w, mipSide(height, level), mipSide(depth, level));
}

u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth, u8 levelCount, bool uniformPitch)
{
	u32 size = 0;
	// The test runs before the decrement takes effect, so levelCount 0 gives 0 without wrapping.
	// L8 at 4 x 4 x 1 with three levels sums 1 + 4 + 16 = 21.
	for (u32 level = levelCount; level-- > 0;)
		size += computeMipmapSizeInBytes(format, width, height, depth, static_cast<u8>(level), uniformPitch);
	return size;
}

u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u8 levelCount, bool uniformPitch)
{
	// Depth 1 stays 1 at each level, so the volume version gives the flat result.
	return computeSizeInBytes(format, width, height, 1, levelCount, uniformPitch);
}

u8* computeRelativeSwizzleTable(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat, u8* table)
{
	const detail::SPixelFormatDesc& s = getDesc(srcFormat);
	const detail::SPixelFormatDesc& d = getDesc(dstFormat);
	// Entries beyond a pixel's four elements would address past the table: skip them.
	auto put = [&](u32 c) {
		// The index is the destination position and the value the source position. From R8G8B8A8
		// to B8G8R8A8 the table becomes {2, 1, 0, 3}. The source position may be N, which the
		// caller has to handle.
		if (d.ChannelElements[c] < 4)
			table[d.ChannelElements[c]] = s.ChannelElements[c];
	};
	put(0);
	// A luminance format maps red, green and blue to the same element, so the first put has
	// already filled it.
	if (!(d.Flags & EPFF_LUMINANCE))
	{
		put(1);
		put(2);
	}
	// If either side lacks alpha, the caller's initial entry stays in place.
	if ((s.Flags & EPFF_ALPHA) && (d.Flags & EPFF_ALPHA))
		put(3);
	return table;
}

bool swapBytes(E_PIXEL_FORMAT format, const void* src, u32 byteCount, bool isLittleEndian, void* dst)
{
	const detail::SPixelFormatDesc& d = getDesc(format);
	// Byte-sized elements have no byte order. False means dst was not written, so a caller with
	// separate buffers must go on using src.
	if ((d.Flags & EPFF_COMPRESSED) || isLittleEndian || d.ValueType == EPVT_U8)
		return false;
	const u8* s = static_cast<const u8*>(src);
	u8* o = static_cast<u8*>(dst);
	if (d.ValueType == EPVT_U16 || d.ValueType == EPVT_F16)
		for (u32 i = 0; i + 2 <= byteCount; i += 2)
		{
			u16 v;
			// Copying through a local value allows unaligned data and src equal to dst. Trailing
			// bytes that do not fill an element are left alone.
			std::memcpy(&v, s + i, 2);
			v = os::byteswap(v);
			std::memcpy(o + i, &v, 2);
		}
	else
		for (u32 i = 0; i + 4 <= byteCount; i += 4)
		{
			// U32 and F32 elements are both swapped as raw 4-byte words, with no float arithmetic
			// on the bits.
			u32 v;
			std::memcpy(&v, s + i, 4);
			v = os::byteswap(v);
			std::memcpy(o + i, &v, 4);
		}
	return true;
}

} // namespace pixel_format
} // namespace video
} // namespace pelune
