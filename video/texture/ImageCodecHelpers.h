#ifndef PELUNE_VIDEO_IMAGECODECHELPERS_H
#define PELUNE_VIDEO_IMAGECODECHELPERS_H

#include <cstring>

#include "core/Types.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{
namespace image_codec
{

//! Largest picture a decoder allocates when the file does not bound its size
//! (run-length data, PNG, JPEG): 8192 x 8192 pixels.
const u64 MaxDecodedPixels = u64(1) << 26;

inline bool containsAny(const char* name, const char* a, const char* b)
{
	return name && (std::strstr(name, a) || (b && std::strstr(name, b)));
}

//! The text from the last '.' equals one of the given extensions.
inline bool lastExtensionIs(const char* name, const char* const* exts, u32 count)
{
	const char* dot = name ? std::strrchr(name, '.') : nullptr;
	if (!dot)
		return false;
	for (u32 i = 0; i < count; ++i)
		if (std::strcmp(dot, exts[i]) == 0)
			return true;
	return false;
}

//! Bytes of level 0 in 64 bits, so that lying header sizes cannot wrap: sizes beyond 2^60
//! (more than any file holds, still safe to multiply by a face count) come back as 2^60.
inline u64 levelZeroSize(E_PIXEL_FORMAT format, u32 width, u32 height, u32 depth)
{
	const pixel_format::detail::SPixelFormatDesc& d = pixel_format::getDesc(format);
	if (!d.BlockWidth || !d.BlockHeight)
		return 0;
	const u64 limit = u64(1) << 60;
	const u64 bw = (u64(width) + d.BlockWidth - 1) / d.BlockWidth;
	const u64 bh = (u64(height) + d.BlockHeight - 1) / d.BlockHeight;
	const u64 perSlice = bw * bh; // below 2^64: each factor is below 2^32
	const u64 slices = u64(depth ? depth : 1) * d.BytesPerBlock;
	return perSlice > limit / slices ? limit : perSlice * slices;
}

//! Floor of log2 of the largest of the three.
inline u32 maxLog2(u32 a, u32 b, u32 c = 1)
{
	u32 m = a > b ? a : b;
	if (c > m)
		m = c;
	u32 n = 0;
	while (m > 1)
	{
		m >>= 1;
		++n;
	}
	return n;
}

} // namespace image_codec
} // namespace video
} // namespace pelune

#endif
