#ifndef KV_TESTS_SUPPORT_FRAMEIMAGE_H
#define KV_TESTS_SUPPORT_FRAMEIMAGE_H

// Frames read back from GL tests: kept as PNGs to look at, probed by pixel, and points of
// the world found on them.

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/io/CWriteFile.h"
#include "core/CMatrix4.h"
#include "core/position2d.h"
#include "core/vector3d.h"
#include "tests/support/GLContext.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageWriterPNG.h"

namespace pelune
{
namespace test
{

//! Writes the frame as a PNG under the writable data folder of the working directory.
inline bool keepFrame(const boost::intrusive_ptr<video::CImage>& image, const char* name)
{
	io::CWriteFile file(name, false);
	if (!file.isOpen())
		return false;
	video::IImageWriter* writer = video::createImageWriterPNG();
	const bool written = writer->writeImage(&file, image, 0);
	writer->drop();
	return written;
}

//! A colour's red, green and blue, to compare with a frame's pixel.
inline std::vector<int> rgbOf(video::SColor c)
{
	return {static_cast<int>(c.getRed()), static_cast<int>(c.getGreen()), static_cast<int>(c.getBlue())};
}

//! The three bytes of an R8G8B8 frame's pixel, rows from the top.
inline const u8* framePixel(const video::CImage& image, s32 x, s32 y)
{
	return static_cast<const u8*>(image.getData()) + y * image.getPitch() + x * 3;
}

//! Where a world point lands on the test context's screen under projection × view, rows
//! from the top.
inline core::position2d<s32> screenOf(const core::CMatrix4<f32>& m, const core::vector3d<f32>& p)
{
	const f32 x = m[0] * p.X + m[4] * p.Y + m[8] * p.Z + m[12];
	const f32 y = m[1] * p.X + m[5] * p.Y + m[9] * p.Z + m[13];
	const f32 w = m[3] * p.X + m[7] * p.Y + m[11] * p.Z + m[15];
	return core::position2d<s32>(static_cast<s32>((x / w * 0.5f + 0.5f) * GLContext::Width),
								 static_cast<s32>((0.5f - y / w * 0.5f) * GLContext::Height));
}

} // namespace test
} // namespace pelune

#endif
