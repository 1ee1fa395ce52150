/*
 * Reads ATC files along two paths that share readATCHeader. On the texture path loadTextureHeader
 * fills a description, then loadTextureData rereads the header and passes the file to loadData
 * with that description. loadImage instead copies the compressed block into memory and wraps it in
 * a CImage without decoding it. No state is kept between calls, so the methods that take a file
 * set its position themselves.
 */
#include "video/texture/CImageLoaderATC.h"

#include <new>

#include "core/ByteReader.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/texture/CContainerDataInfo.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{
const u16 ATC_RGB = 0x8C92, ATC_RGBA_EXPLICIT = 0x8C93;
const u32 HeaderBytes = 12;
} // namespace

// Defined here so that the header needs only a forward declaration and not the CContainerDataInfo
// template.
class CImageLoaderATC::CDataInfo : public CContainerDataInfo<SATCHeader>
{
public:
	using CContainerDataInfo::CContainerDataInfo;
};

// Reads the header at offset 0 and checks that the file holds the data it announces.
bool CImageLoaderATC::readATCHeader(io::IReadFile* file, SATCHeader& header)
{
	u8 raw[HeaderBytes];
	if (!file || !file->seek(0) || file->read(raw, HeaderBytes) != s32(HeaderBytes))
		return false;
	header.Width = core::readLE16(raw);
	header.Height = core::readLE16(raw + 2);
	header.Format = core::readLE16(raw + 4);
	header.Reserved = core::readLE16(raw + 6);
	header.DataSize = core::readLE32(raw + 8);
	// Twelve bytes were just read, so the subtraction cannot go below zero. Extra bytes after the
	// announced data are accepted.
	return u64(header.DataSize) <= u64(file->getSize() - long(HeaderBytes));
}

bool CImageLoaderATC::isALoadableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".atc", ".ATC");
}

bool CImageLoaderATC::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file || file->getSize() < 8 || !file->seek(4))
		return false;
	u8 lo, hi;
	if (file->read(&lo, 1) != 1 || file->read(&hi, 1) != 1)
		return false;
	// Bytes 92 8C in the file give 0x8C92, whatever the byte order of the host.
	const u16 format = u16(lo | (hi << 8));
	return format == ATC_RGB || format == ATC_RGBA_EXPLICIT;
}

bool CImageLoaderATC::loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const
{
	SATCHeader h;
	if (!readATCHeader(file, h))
	{
		os::Printer::log("corrupt ATC file", file ? file->getFileName() : "", ELL_ERROR);
		return false;
	}
	if (h.Format != ATC_RGB && h.Format != ATC_RGBA_EXPLICIT)
		return false;
	const E_PIXEL_FORMAT format = h.Format == ATC_RGB ? EPF_COMPRESSED_ATC_RGB : EPF_COMPRESSED_ATC_RGBA;
	// Only level 0 has to fit here, whereas loadImage demands the whole chain.
	if (!h.Width || !h.Height || image_codec::levelZeroSize(format, h.Width, h.Height, 1) > h.DataSize)
	{
		os::Printer::log("corrupt ATC file", file->getFileName(), ELL_ERROR);
		return false;
	}
	image_codec::setContainerDesc(desc, ETT_2D, format, h.Width, h.Height, 1, true);
	return true;
}

bool CImageLoaderATC::loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
									  const STextureDesc& desc) const
{
	SATCHeader h;
	if (!texture || !readATCHeader(file, h))
		return false;
	CDataInfo info(h, desc, u32(file->getSize() - long(HeaderBytes)));
	if (!file->seek(HeaderBytes))
		return false;
	return loadData(file, info, desc, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderATC::loadImage(io::IReadFile* file) const
{
	SATCHeader h;
	if (!readATCHeader(file, h) || !h.Width || !h.Height)
	{
		os::Printer::log("corrupt ATC file", file ? file->getFileName() : "", ELL_ERROR);
		return nullptr;
	}
	if (h.Format != ATC_RGB && h.Format != ATC_RGBA_EXPLICIT)
	{
		os::Printer::log("Unsupported ATC format", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	const E_PIXEL_FORMAT format = h.Format == ATC_RGB ? EPF_COMPRESSED_ATC_RGB : EPF_COMPRESSED_ATC_RGBA;
	// Counts the reduced levels only: the size check adds one for level 0, while the CImage
	// constructor takes the value as it is.
	const u32 extra = image_codec::maxLog2(h.Width, h.Height);
	// The image points at every level inside the block: the data must hold the chain.
	if (pixel_format::computeSizeInBytes(format, h.Width, h.Height, u8(extra + 1), false) > h.DataSize)
	{
		os::Printer::log("corrupt ATC file", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// readATCHeader left the file just past the header, so this read starts at level 0. A failed
	// allocation yields null and leaves by the same exit as a short read.
	u8* data = new (std::nothrow) u8[h.DataSize];
	if (!data || file->read(data, h.DataSize) != s32(h.DataSize))
	{
		delete[] data;
		os::Printer::log("corrupt ATC file", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// The image adopts and owns the block, so data must not be deleted after this point.
	return boost::intrusive_ptr<CImage>(
		new CImage(format, core::dimension2d<int>{int(h.Width), int(h.Height)}, data, h.DataSize, extra, true, true));
}

IImageLoader* createImageLoaderATC() { return new CImageLoaderATC(); }

} // namespace video
} // namespace pelune
