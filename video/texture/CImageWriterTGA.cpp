/*
 * Writes a CImage as uncompressed TGA: header, rows from top to bottom, footer. Each row is
 * converted through one reusable buffer, and the signature is the one CImageLoaderTGA looks for.
 */
#include "video/texture/CImageWriterTGA.h"

#include <cstring>

#include "core/ByteReader.h"
#include "core/ProcessBuffer.h"
#include "core/io/IWriteFile.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

bool CImageWriterTGA::isAWriteableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".tga", ".TGA");
}

bool CImageWriterTGA::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32) const
{
	if (!file || !image)
		return false;
	const E_PIXEL_FORMAT format = image->getPixelFormat();
	const u32 bits = pixel_format::getBitsPerPixel(format);
	// Sizes other than 16 and 24 bits are widened or converted to 32 bits, so an 8-bit image takes
	// 4 bytes per pixel in the file.
	const E_PIXEL_FORMAT rowFormat = bits == 16 ? EPF_A1R5G5B5 : bits == 24 ? EPF_B8G8R8 : EPF_B8G8R8A8;
	const u32 width = u32(image->getDimension().Width), height = u32(image->getDimension().Height);

	u8 header[18] = {};
	header[2] = 2;
	core::writeLE16(header + 12, u16(width));
	core::writeLE16(header + 14, u16(height));
	header[16] = u8(pixel_format::getBitsPerPixel(rowFormat));
	// 0x20 marks the rows as top-down, so the loader does not flip them. The added 1 in 0x21 is
	// the single alpha bit of A1R5G5B5.
	header[17] = bits == 16 ? 0x21 : 0x20;
	if (file->write(header, 18) != 18)
		return false;
	if (!image->getData())
		return false;

	core::SScopedEnableProcessBufferHeapExcess excess(true);
	const u32 pitch = pixel_format::computePitch(rowFormat, width);
	core::SScopedProcessArray<u8> row;
	if (!row.allocate(pitch ? pitch : 1))
		return false;
	bool ok = true;
	const u8* src = static_cast<const u8*>(image->getData());
	for (u32 y = 0; y < height && ok; ++y, src += image->getPitch())
	{
		ok = pixel_format::convert(format, src, image->getPitch(), rowFormat, row.get(), pitch, width, 1, false) &&
			 file->write(row.get(), pitch) == s32(pitch);
	}

	// The first 8 bytes stay zero, meaning no extension or developer area. The 18 copied bytes
	// include the string's terminating zero.
	u8 footer[26] = {};
	std::memcpy(footer + 8, "TRUEVISION-XFILE.", 18);
	const bool footerOk = file->write(footer, 26) == 26;
	return ok && footerOk;
}

IImageWriter* createImageWriterTGA() { return new CImageWriterTGA(); }

} // namespace video
} // namespace pelune
