#ifndef PELUNE_VIDEO_FASTPIXELCONVERSION_H
#define PELUNE_VIDEO_FASTPIXELCONVERSION_H

// Tight loops for the common pairs of pixel formats, internal to the conversion code and
// its tests. Each gives exactly what the channel tables of the general road give.

#include "video/texture/EPixelFormat.h"

namespace pelune
{
namespace video
{
namespace pixel_format
{
namespace detail
{

//! Converts count pixels from one packed row to another.
typedef void (*RowConverter)(const u8* src, u8* dst, u32 count);

//! The instruction sets a loop is compiled for.
enum EVectorSet
{
	EVS_PLAIN,
	EVS_AVX2,
	EVS_AVX512
};

//! True when this processor runs loops of the set.
bool hasVectorSet(EVectorSet set);

//! The loop for the pair, null when the pair takes the general road: exchanges between the
//! 8-bit four-channel orders, 16-bit colour formats to and from them, and their luminance.
//! The first form takes the widest set the processor has.
RowConverter findRowConverter(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat);
RowConverter findRowConverter(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat, EVectorSet set);

//! pixel_format::convert without the loops above.
bool convertByTables(E_PIXEL_FORMAT srcFormat, const void* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, void* dst,
					 u32 dstPitch, u32 width, u32 height, bool flip);

} // namespace detail
} // namespace pixel_format
} // namespace video
} // namespace pelune

#endif
