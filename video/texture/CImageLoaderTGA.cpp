/*
 * Decodes TGA pictures into CImage objects. The format check looks only at the end of the file,
 * while loadImage reads forward from the current position: header, skipped ID and colour map, then
 * pixels. Raw pixels go straight into the image and are converted there. Run-length pixels are
 * unpacked into a temporary buffer first. Both paths end in pixel_format::convert, which also
 * turns bottom-up pictures over.
 */
#include "video/texture/CImageLoaderTGA.h"

#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{
// 17 characters plus the terminating zero fill the 18 bytes, and the zero takes part in the
// comparison.
const char FooterSignature[18] = "TRUEVISION-XFILE.";
} // namespace

bool CImageLoaderTGA::isALoadableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".tga", ".TGA");
}

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
	// The footer is 26 bytes long: 8 bytes of offsets, then the 18-byte signature. The check
	// leaves the file position moved, so the caller has to restore it.
	if (!file || file->getSize() < 26)
		return false;
	u8 footer[26];
	if (!file->seek(file->getSize() - 26) || file->read(footer, 26) != 26)
		return false;
	return std::memcmp(footer + 8, FooterSignature, sizeof(FooterSignature)) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const char* name = file->getFileName();
	u8 h[18];
	if (file->read(h, 18) != 18)
	{
		os::Printer::log("TGA header truncated", name, ELL_ERROR);
		return nullptr;
	}
	const u8 idLength = h[0];
	const u8 colorMapType = h[1];
	const u8 imageType = h[2];
	const u16 colorMapLength = core::readLE16(h + 5);
	const u8 colorMapEntrySize = h[7];
	const u32 width = core::readLE16(h + 12);
	const u32 height = core::readLE16(h + 14);
	const u8 depth = h[16];
	const u8 descriptor = h[17];

	if (idLength && !file->seek(idLength, true))
		return nullptr;
	// Entry sizes are rounded up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
	if (colorMapType && !file->seek(long(colorMapLength) * ((colorMapEntrySize + 7) / 8), true))
		return nullptr;

	// srcFormat is the byte layout in the file, imgFormat that of the finished image. Each pair
	// has the same pixel size, which the in-place conversion below relies on.
	E_PIXEL_FORMAT srcFormat, imgFormat;
	switch (depth)
	{
	case 16:
		srcFormat = imgFormat = EPF_A1R5G5B5;
		break;
	case 24:
		srcFormat = EPF_B8G8R8;
		imgFormat = EPF_R8G8B8;
		break;
	case 32:
		srcFormat = EPF_B8G8R8A8;
		imgFormat = EPF_A8R8G8B8;
		break;
	default:
		os::Printer::log("Unsupported TGA format", name, ELL_ERROR);
		return nullptr;
	}
	if (imageType != 2 && imageType != 10)
	{
		os::Printer::log("Unsupported TGA file type", name, ELL_ERROR);
		return nullptr;
	}
	if (!width || !height || u64(width) * height > image_codec::MaxDecodedPixels)
	{
		os::Printer::log("TGA size not supported", name, ELL_ERROR);
		return nullptr;
	}

	const u32 bpp = depth / 8;
	const size_t bytes = size_t(width) * height * bpp;
	// For run-length data this gives a lower bound only: 1024 x 1024 at 32 bits is 4194304 bytes,
	// so at least 32768 must be left.
	const long left = file->getSize() - file->getPos();
	// Bit 0x20 set means the rows are stored top-down already.
	const bool flip = (descriptor & 0x20) == 0;
	const core::dimension2d<int> size{int(width), int(height)};
	// Each run-length packet header covers at most 128 pixels: a file too short for the
	// picture is refused before anything is allocated.
	if (left <= 0 || (imageType == 2 && u64(left) < bytes) || (imageType == 10 && u64(left) * 128 < bytes))
	{
		os::Printer::log("TGA pixel data truncated", name, ELL_ERROR);
		return nullptr;
	}
	boost::intrusive_ptr<CImage> image(new CImage(imgFormat, size));

	if (imageType == 2)
	{
		if (file->read(image->getData(), u32(bytes)) != s32(bytes))
		{
			os::Printer::log("TGA pixel data truncated", name, ELL_ERROR);
			return nullptr;
		}
		if (!pixel_format::convert(srcFormat, image->getData(), 0, imgFormat, image->getData(), 0, width, height,
								   flip))
			return nullptr;
		return image;
	}

	// This takes in everything up to the end of the file, footer included. Decoding stops once out
	// is full, so trailing bytes are ignored.
	std::vector<u8> in(left > 0 ? size_t(left) : 0);
	if (!in.empty() && file->read(in.data(), u32(in.size())) != s32(in.size()))
		return nullptr;
	std::vector<u8> out(bytes);
	size_t p = 0, o = 0;
	while (o < bytes)
	{
		if (p >= in.size())
		{
			os::Printer::log("TGA pixel data truncated", name, ELL_ERROR);
			return nullptr;
		}
		const u8 packet = in[p++];
		// The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03 is
		// followed by 4 separate pixels.
		size_t count = size_t(packet & 0x7F) + 1;
		// A last packet that runs past the picture is cut to the pixels still needed, so the
		// copies below stay inside out.
		if (count * bpp > bytes - o)
			count = (bytes - o) / bpp;
		if (packet & 0x80)
		{
			if (p + bpp > in.size())
			{
				os::Printer::log("TGA pixel data truncated", name, ELL_ERROR);
				return nullptr;
			}
			for (size_t i = 0; i < count; ++i, o += bpp)
				std::memcpy(&out[o], &in[p], bpp);
			// A run consumes a single stored pixel, however often it was repeated.
			p += bpp;
		}
		else
		{
			if (p + count * bpp > in.size())
			{
				os::Printer::log("TGA pixel data truncated", name, ELL_ERROR);
				return nullptr;
			}
			std::memcpy(&out[o], &in[p], count * bpp);
			p += count * bpp;
			o += count * bpp;
		}
	}
	if (!pixel_format::convert(srcFormat, out.data(), 0, imgFormat, image->getData(), 0, width, height, flip))
		return nullptr;
	return image;
}

IImageLoader* createImageLoaderTGA() { return new CImageLoaderTGA(); }

} // namespace video
} // namespace pelune
