#ifndef PELUNE_VIDEO_PIXELFORMAT_H
#define PELUNE_VIDEO_PIXELFORMAT_H

#include "video/texture/EPixelFormat.h"

namespace pelune
{
namespace video
{
namespace pixel_format
{

inline const detail::SPixelFormatDesc& getDesc(E_PIXEL_FORMAT format)
{
	return detail::PFDTable[static_cast<u32>(format) <= EPF_UNKNOWN ? format : EPF_UNKNOWN];
}

inline u32 getFlags(E_PIXEL_FORMAT format) { return getDesc(format).Flags; }
inline bool hasFlags(E_PIXEL_FORMAT format, u32 flags) { return (getFlags(format) & flags) != 0; }
inline bool isCompressed(E_PIXEL_FORMAT format) { return hasFlags(format, EPFF_COMPRESSED); }
inline u32 getBytesPerBlock(E_PIXEL_FORMAT format) { return getDesc(format).BytesPerBlock; }
inline u32 getBitsPerPixel(E_PIXEL_FORMAT format) { return getDesc(format).BitsPerPixel; }
inline E_PIXEL_VALUE_TYPE getValueType(E_PIXEL_FORMAT format)
{
	return static_cast<E_PIXEL_VALUE_TYPE>(getDesc(format).ValueType);
}

//! Type of the word that holds one whole pixel.
E_PIXEL_VALUE_TYPE getPackedType(E_PIXEL_FORMAT format);

//! First format whose four channel masks equal these, else EPF_UNKNOWN.
E_PIXEL_FORMAT getFormat(u32 red, u32 green, u32 blue, u32 alpha);

//! Bytes of one row of pixels (of blocks for block formats).
u32 computePitch(E_PIXEL_FORMAT format, u32 width);

u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height);
u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth);

//! Size of one mip level; with uniformPitch the width is not reduced.
u32 computeMipmapSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u8 level, bool uniformPitch);
u32 computeMipmapSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth, u8 level,
							 bool uniformPitch);

//! Size of a whole mip chain of levelCount levels.
u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth, u8 levelCount,
					   bool uniformPitch);
u32 computeSizeInBytes(E_PIXEL_FORMAT format, u32 width, u32 height, u8 levelCount, bool uniformPitch);

//! For each element of a destination pixel, the source element that feeds it.
//! Entries not written keep the caller's values.
u8* computeRelativeSwizzleTable(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat, u8* table);

//! Byte-swaps big-endian element data; false (nothing written) when nothing needs doing.
bool swapBytes(E_PIXEL_FORMAT format, const void* src, u32 byteCount, bool isLittleEndian, void* dst);

//! Copies width x height pixels between formats, pitches (0: natural) and orientations.
//! Source and destination may be the same buffer. False leaves the destination untouched.
bool convert(E_PIXEL_FORMAT srcFormat, const void* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, void* dst,
			 u32 dstPitch, u32 width, u32 height, bool flip = false);

//! Expands 1-, 2-, 4- or 8-bit palette indices (most significant bits first) into palette entries.
bool unpackPalettized(const void* src, u32 srcPitch, u8 bitsPerIndex, E_PIXEL_FORMAT paletteFormat,
					  const void* palette, void* dst, u32 dstPitch, u32 width, u32 height, bool flip = false);

} // namespace pixel_format
} // namespace video
} // namespace pelune

#endif
