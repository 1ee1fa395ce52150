/*
 * Turns DirectDraw Surface files into engine textures or a plain CImage. Both routes begin with
 * readDDSHeader, which reads the record afresh, so the loader keeps no state between calls. For
 * textures, loadTextureHeader checks the header and fills an STextureDesc, then loadTextureData
 * wraps the same header in a CDataInfo and hands it to loadData. loadImage stands apart and is
 * narrower: it takes only DXT data and reads the whole mip chain as one block.
 */
#include "video/texture/CImageLoaderDDS.h"

#include <cstring>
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

static_assert(sizeof(CImageLoaderDDS::SDDSSurfaceFormatHeader) == 124, "DDS header record");

namespace
{
namespace ddsfile {

const u32 DDSD_CAPS = 0x1, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000, DDSD_LINEARSIZE = 0x80000,
		  DDSD_DEPTH = 0x800000;
const u32 DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40, DDPF_LUMINANCE = 0x20000;
const u32 DDSCAPS_MIPMAP = 0x400000;
const u32 DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;
const u32 HeaderBytes = 128;

// Low byte first, so "DXT1" becomes 0x31545844, the value readDDSHeader gives the field on a host
// of either byte order.
u32 fourCC(const char* s) { return core::readLE32(s); }

} // namespace ddsfile

} // namespace

class CImageLoaderDDS::CDataInfo : public CContainerDataInfo<SDDSSurfaceFormatHeader>
{
public:
	using CContainerDataInfo::CContainerDataInfo;
	// PitchOrLinearSize is a row pitch only under DDSD_PITCH, and then only for level 0; other
	// cases return 0.
	u32 getFilePitch(u8 level) const override
	{
		return level == 0 && (Header.Flags & ddsfile::DDSD_PITCH) ? Header.PitchOrLinearSize : 0;
	}
};

// Leaves the file at byte 128, where the pixels start. The magic is skipped, not compared;
// isALoadableFileFormat does that.
bool CImageLoaderDDS::readDDSHeader(io::IReadFile* file, SDDSSurfaceFormatHeader& header)
{
	u8 raw[124];
	if (!file || !file->seek(4))
		return false;
	const s32 got = file->read(raw, 124);
	if (got != 124)
		return false;
	// The record is 31 u32 fields in a row (31 * 4 = 124, held by the static_assert), so it can be
	// filled as an array. A field of another width would break this.
	u32* fields = reinterpret_cast<u32*>(&header);
	for (u32 i = 0; i < 31; ++i)
		fields[i] = core::readLE32(raw + 4 * i);
	return header.Size == u32(got) && header.PixelFormatSize == 32;
}

bool CImageLoaderDDS::isALoadableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".dds", nullptr);
}

// Compares at the current position and leaves it 4 bytes further on, so the file has to be at its
// start.
bool CImageLoaderDDS::isALoadableFileFormat(io::IReadFile* file) const
{
	char magic[4];
	return file && file->read(magic, 4) == 4 && std::memcmp(magic, "DDS ", 4) == 0;
}

bool CImageLoaderDDS::loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const
{
	SDDSSurfaceFormatHeader h;
	if (!readDDSHeader(file, h))
		return false;
	const char* name = file->getFileName();
	E_TEXTURE_TYPE type = ETT_2D;
	if (h.Caps2 & ddsfile::DDSCAPS2_CUBEMAP)
	{
		// All six face bits must be set: a Caps2 of 0x600 leaves 0x400 under the mask, a single
		// face, and is refused.
		if ((h.Caps2 & ddsfile::DDSCAPS2_CUBEMAP_ALLFACES) != ddsfile::DDSCAPS2_CUBEMAP_ALLFACES)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: partial cube map not supported", name);
			return false;
		}
		type = ETT_CUBE_MAP;
	}
	else if (h.Caps2 & ddsfile::DDSCAPS2_VOLUME)
		type = ETT_3D;
	const u32 depth = (h.Flags & ddsfile::DDSD_DEPTH) ? h.Depth : 1;
	if (!h.Width || !h.Height || !depth)
	{
		os::Printer::logf(ELL_ERROR, "loading %s: empty texture", name);
		return false;
	}
	const bool mipmaps = (h.Caps & ddsfile::DDSCAPS_MIPMAP) != 0;
	if (mipmaps)
	{
		// The count includes level 0: 256x128 halves down to 1x1 in 9 levels, so 9 is expected.
		// Without the caps bit the count is ignored.
		const u32 expected = 1 + image_codec::maxLog2(h.Width, h.Height, depth);
		if (h.MipMapCount != expected)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: only complete mipmap chains are supported; expected %u, got %u",
							  name, expected, h.MipMapCount);
			return false;
		}
	}

	E_PIXEL_FORMAT format = EPF_UNKNOWN;
	if (h.PixelFormatFlags & ddsfile::DDPF_FOURCC)
	{
		// DXT2 and DXT3 share a block layout, as do DXT4 and DXT5. The pairs differ in
		// premultiplied alpha, which the chosen format does not record.
		if (h.FourCC == ddsfile::fourCC("DXT1"))
			format = EPF_COMPRESSED_RGBA_S3TC_DXT1;
		else if (h.FourCC == ddsfile::fourCC("DXT2") || h.FourCC == ddsfile::fourCC("DXT3"))
			format = EPF_COMPRESSED_RGBA_S3TC_DXT3;
		else if (h.FourCC == ddsfile::fourCC("DXT4") || h.FourCC == ddsfile::fourCC("DXT5"))
			format = EPF_COMPRESSED_RGBA_S3TC_DXT5;
		else if (h.FourCC == ddsfile::fourCC("PTC2"))
			format = EPF_COMPRESSED_RGBA_PVRTC_2BPP;
		else if (h.FourCC == ddsfile::fourCC("PTC4"))
			format = EPF_COMPRESSED_RGBA_PVRTC_4BPP;
		else
		{
			const u32 c = h.FourCC;
			os::Printer::logf(ELL_ERROR, "loading %s: unknown FourCC -- %c%c%c%c", name, char(c & 0xFF),
							  char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24));
			return false;
		}
	}
	else
	{
		// The masks alone pick the format; RGBBitCount is not consulted. Luminance uses the red
		// mask three times, and an alpha-only file leaves all three at 0.
		u32 r = 0, g = 0, b = 0;
		if (h.PixelFormatFlags & ddsfile::DDPF_LUMINANCE)
			r = g = b = h.RBitMask;
		else if (h.PixelFormatFlags & ddsfile::DDPF_RGB)
		{
			r = h.RBitMask;
			g = h.GBitMask;
			b = h.BBitMask;
		}
		const u32 a = (h.PixelFormatFlags & (ddsfile::DDPF_ALPHAPIXELS | ddsfile::DDPF_ALPHA)) ? h.ABitMask : 0;
		format = pixel_format::getFormat(r, g, b, a);
		if (format == EPF_UNKNOWN)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: unknown pixel format (0x%08x, 0x%08x, 0x%08x, 0x%08x)", name, r, g,
							  b, a);
			return false;
		}
	}

	// A header must not make us create a texture its file cannot fill.
	const u64 faces = type == ETT_CUBE_MAP ? 6 : 1;
	const u64 available = file->getSize() > long(ddsfile::HeaderBytes) ? u64(file->getSize() - ddsfile::HeaderBytes) : 0;
	// Only level 0 is measured, once per face: a 256x256 DXT1 cube map needs 6 * 32768 = 196608
	// bytes after the header.
	if (image_codec::levelZeroSize(format, h.Width, h.Height, depth) * faces > available)
	{
		os::Printer::logf(ELL_ERROR, "loading %s: pixel data shorter than its header says", name);
		return false;
	}

	image_codec::setContainerDesc(desc, type, format, h.Width, h.Height, depth, mipmaps);
	return true;
}

bool CImageLoaderDDS::loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
									  const STextureDesc& desc) const
{
	SDDSSurfaceFormatHeader h;
	if (!texture || !readDDSHeader(file, h))
		return false;
	// The difference of the two offsets is the size of level 0. It can match the file's figure
	// only if the texture kept the file's format, so a converted texture skips the test.
	if ((h.Flags & ddsfile::DDSD_LINEARSIZE) && texture->getPixelFormat() == desc.PixelFormat &&
		h.PitchOrLinearSize != texture->getLevelOffset(1) - texture->getLevelOffset(0))
	{
		os::Printer::logf(ELL_ERROR, "loading %s: level 0 size mismatch", file->getFileName());
		return false;
	}
	const long size = file->getSize();
	CDataInfo info(h, desc, size > long(ddsfile::HeaderBytes) ? u32(size - ddsfile::HeaderBytes) : 0);
	return loadData(file, info, desc, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderDDS::loadImage(io::IReadFile* file) const
{
	SDDSSurfaceFormatHeader h;
	if (!readDDSHeader(file, h) || h.Size != 124 || (h.Flags & (ddsfile::DDSD_CAPS | ddsfile::DDSD_PIXELFORMAT)) !=
															 (ddsfile::DDSD_CAPS | ddsfile::DDSD_PIXELFORMAT))
		return nullptr;
	const char* name = file->getFileName();
	if ((h.Flags & ddsfile::DDSD_DEPTH) && h.Depth)
	{
		os::Printer::log("UNSUPORTED DDS FORMAT TEXTURE", ELL_ERROR);
		return nullptr;
	}
	if (!(h.PixelFormatFlags & ddsfile::DDPF_FOURCC))
	{
		os::Printer::log("UNKNOWN DDS FORMAT TEXTURE", ELL_ERROR);
		return nullptr;
	}
	E_PIXEL_FORMAT format;
	if (h.FourCC == ddsfile::fourCC("DXT1"))
	{
		os::Printer::log("DDS : EPF_DXT1 format", ELL_INFORMATION);
		format = EPF_COMPRESSED_RGBA_S3TC_DXT1;
	}
	else if (h.FourCC == ddsfile::fourCC("DXT2") || h.FourCC == ddsfile::fourCC("DXT3"))
	{
		os::Printer::log("DDS : EPF_DXT3 format", ELL_INFORMATION);
		format = EPF_COMPRESSED_RGBA_S3TC_DXT3;
	}
	else if (h.FourCC == ddsfile::fourCC("DXT4") || h.FourCC == ddsfile::fourCC("DXT5"))
	{
		os::Printer::log("DDS : EPF_DXT5 format", ELL_INFORMATION);
		format = EPF_COMPRESSED_RGBA_S3TC_DXT5;
	}
	else
		return nullptr;

	// Here the count is used without looking at the mipmap caps bit, and 0 means level 0 alone.
	// Unlike loadTextureHeader, this accepts a chain that stops early.
	const u32 levels = h.MipMapCount ? h.MipMapCount : 1;
	const u64 available = file->getSize() > long(ddsfile::HeaderBytes) ? u64(file->getSize() - ddsfile::HeaderBytes) : 0;
	// The 32768 limit keeps the sizes below within s32: DXT3 and DXT5 take one byte a pixel, so
	// level 0 is at most 2^30 bytes and a full chain about 1.43 billion.
	if (!h.Width || !h.Height || h.Width > 0x8000 || h.Height > 0x8000 ||
		levels > 1 + image_codec::maxLog2(h.Width, h.Height) ||
		image_codec::levelZeroSize(format, h.Width, h.Height, 1) > available)
	{
		os::Printer::log("corrupt DDS file", name, ELL_ERROR);
		return nullptr;
	}
	const u32 dataSize = pixel_format::computeSizeInBytes(format, h.Width, h.Height, u8(levels), false);
	// A chain larger than the file yields null, just as a failed allocation does, so both end in
	// the branch below, where delete[] on null does nothing.
	u8* data = dataSize <= available ? new (std::nothrow) u8[dataSize] : nullptr;
	if (!data || !file->seek(ddsfile::HeaderBytes) || file->read(data, dataSize) != s32(dataSize))
	{
		delete[] data;
		os::Printer::log("corrupt DDS file", name, ELL_ERROR);
		return nullptr;
	}
	// The image is given the number of levels below level 0, so 9 in the file become 8.
	return boost::intrusive_ptr<CImage>(
		new CImage(format, core::dimension2d<int>{int(h.Width), int(h.Height)}, data, dataSize, levels - 1, true, true));
}

IImageLoader* createImageLoaderDDS() { return new CImageLoaderDDS(); }

} // namespace video
} // namespace pelune
