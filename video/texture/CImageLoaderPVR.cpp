/*
 * Loads PVR files, bare or behind an 8-byte wrapper tag, as engine textures or as a plain CImage.
 * readPVRHeader does the shared work: it detects the wrapper, decodes the 52-byte header and
 * rejects broken mip or cube counts, leaving the file at the first data byte. On the texture route
 * loadTextureHeader fills the STextureDesc and loadTextureData later rereads the header and passes
 * it to loadData. loadImage reads the data itself and accepts fewer pixel codes, through
 * imageFormat.
 */
#include "video/texture/CImageLoaderPVR.h"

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

static_assert(sizeof(CImageLoaderPVR::SPVRHeader) == 52, "PVR header record");

namespace
{

const u32 PVR_MIPMAPS = 0x100, PVR_TWIDDLED = 0x200, PVR_CUBEMAP = 0x1000, PVR_VOLUME = 0x4000, PVR_ALPHA = 0x8000;
const char Wrapper[8] = {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0};

// Treats the header as 13 u32 fields in a row (13 * 4 = 52, held by the static_assert), so a field
// of another width would break it.
void parse(const u8* raw, CImageLoaderPVR::SPVRHeader& h)
{
	u32* fields = reinterpret_cast<u32*>(&h);
	for (u32 i = 0; i < 13; ++i)
		fields[i] = core::readLE32(raw + 4 * i);
}

// The alpha flag matters only to the PVRTC and DXT1 codes, which have an RGB and an RGBA form;
// elsewhere the code alone decides. Several formats can be reached from two codes, for example
// 0x02 and 0x13.
E_PIXEL_FORMAT textureFormat(u32 code, bool alpha)
{
	switch (code)
	{
	case 0x00: return EPF_A4R4G4B4;
	case 0x01: return EPF_A1R5G5B5;
	case 0x02: return EPF_R5G6B5;
	case 0x04: return EPF_R8G8B8;
	case 0x05: return EPF_B8G8R8A8;
	case 0x07: return EPF_L8;
	case 0x08: return EPF_L8A8;
	case 0x0C:
	case 0x18: return alpha ? EPF_COMPRESSED_RGBA_PVRTC_2BPP : EPF_COMPRESSED_RGB_PVRTC_2BPP;
	case 0x0D:
	case 0x19: return alpha ? EPF_COMPRESSED_RGBA_PVRTC_4BPP : EPF_COMPRESSED_RGB_PVRTC_4BPP;
	case 0x10: return EPF_R4G4B4A4;
	case 0x11: return EPF_R5G5B5A1;
	case 0x12: return EPF_R8G8B8A8;
	case 0x13: return EPF_R5G6B5;
	case 0x15: return EPF_R8G8B8;
	case 0x16: return EPF_L8;
	case 0x17: return EPF_L8A8;
	case 0x1A: return EPF_B8G8R8A8;
	case 0x20: return alpha ? EPF_COMPRESSED_RGBA_S3TC_DXT1 : EPF_COMPRESSED_RGB_S3TC_DXT1;
	case 0x21:
	case 0x22: return EPF_COMPRESSED_RGBA_S3TC_DXT3;
	case 0x23:
	case 0x24: return EPF_COMPRESSED_RGBA_S3TC_DXT5;
	case 0x2A: return EPF_A2B10G10R10;
	case 0x39: return EPF_A8;
	case 0x3B: return EPF_L16;
	case 0x50: return EPF_RGBA32F;
	case 0x53: return EPF_RGB32F;
	case 0x56: return EPF_RGBA16F;
	default: return EPF_UNKNOWN;
	}
}

// Lets through only the codes listed and leaves the mapping to textureFormat. Code 0x20, for one,
// loads as a DXT1 texture but gives EPF_UNKNOWN here, so loadImage refuses it.
E_PIXEL_FORMAT imageFormat(u32 code, bool alpha)
{
	switch (code)
	{
	case 0x01:
	case 0x10:
	case 0x11:
	case 0x12:
	case 0x13:
	case 0x15:
	case 0x16:
	case 0x17:
	case 0x18:
	case 0x19: return textureFormat(code, alpha);
	default: return EPF_UNKNOWN;
	}
}

} // namespace

class CImageLoaderPVR::CDataInfo : public CContainerDataInfo<SPVRHeader>
{
public:
	using CContainerDataInfo::CContainerDataInfo;
};

// On success the position is 52, or 60 with a wrapper; loadImage reads its pixels from there
// without seeking. The wrapped result tells callers to take 8 more bytes off the file size.
bool CImageLoaderPVR::readPVRHeader(io::IReadFile* file, SPVRHeader& header, bool& wrapped)
{
	// Room for the 8-byte tag plus a 52-byte header.
	u8 raw[60];
	wrapped = false;
	if (!file || !file->seek(0) || file->read(raw, 8) != 8)
		return false;
	u8* start = raw;
	if (std::memcmp(raw, Wrapper, 8) == 0)
	{
		wrapped = true;
		start = raw + 8;
		if (file->read(start, 52) != 52)
			return false;
	}
	else if (file->read(raw + 8, 44) != 44)
		return false;
	parse(start, header);
	// The "PVR!" mark is the twelfth field: 11 * 4 = 44 bytes into the header.
	if (header.HeaderSize != 52 || std::memcmp(start + 44, "PVR!", 4) != 0)
		return false;
	const u32 flags = header.PixelTypeAndFlags;
	if (((flags & PVR_MIPMAPS) && header.MipMapCount == 0) || ((flags & PVR_CUBEMAP) && header.SurfaceCount != 6))
		return false;
	if (flags & PVR_MIPMAPS)
	{
		// The count leaves out level 0: a 256x256 texture has 9 levels, so 8 is expected. For a
		// volume SurfaceCount is the depth and takes part in the maximum.
		const u32 expected =
			image_codec::maxLog2(header.Width, header.Height, (flags & PVR_VOLUME) ? header.SurfaceCount : 1);
		if (header.MipMapCount != expected)
		{
			os::Printer::logf(ELL_ERROR, "loading %s: incomplete mipmap chain not supported", file->getFileName());
			return false;
		}
	}
	return true;
}

bool CImageLoaderPVR::isALoadableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".pvr", ".btex");
}

// Puts the position back, so a caller can go on from where it was. The wrapper tag alone is enough
// for a yes; the header behind it is checked only by readPVRHeader.
bool CImageLoaderPVR::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	const long pos = file->getPos();
	u8 raw[52];
	const s32 got = file->read(raw, 52);
	file->seek(pos);
	if (got >= 8 && std::memcmp(raw, Wrapper, 8) == 0)
		return true;
	return got == 52 && core::readLE32(raw) == 52 && std::memcmp(raw + 44, "PVR!", 4) == 0;
}

bool CImageLoaderPVR::loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const
{
	SPVRHeader h;
	bool wrapped;
	if (!readPVRHeader(file, h, wrapped))
		return false;
	const char* name = file->getFileName();
	const u32 flags = h.PixelTypeAndFlags;
	const E_TEXTURE_TYPE type = (flags & PVR_CUBEMAP) ? ETT_CUBE_MAP : (flags & PVR_VOLUME) ? ETT_3D : ETT_2D;
	const u32 depth = type == ETT_3D ? h.SurfaceCount : 1;
	// DataSize covers one cube face and the match must be exact. With a DataSize of 1000, a cube
	// map file has to be 6052 bytes long, or 6060 with the wrapper.
	const s64 fileData = s64(file->getSize()) - 52 - (wrapped ? 8 : 0);
	if (fileData != s64(h.DataSize) * (type == ETT_CUBE_MAP ? 6 : 1))
	{
		os::Printer::logf(ELL_ERROR, "loading %s: file size mismatches header info", name);
		return false;
	}
	const u32 code = flags & 0xFF;
	const E_PIXEL_FORMAT format = textureFormat(code, (flags & PVR_ALPHA) != 0);
	if (format == EPF_UNKNOWN)
	{
		os::Printer::logf(ELL_ERROR, "loading %s: pixel format %0x02u not supported", name, code);
		return false;
	}
	// Nothing here reorders pixels, so twiddled data is refused unless the format is compressed,
	// where the flag is ignored.
	if ((flags & PVR_TWIDDLED) && !pixel_format::isCompressed(format))
	{
		os::Printer::logf(ELL_ERROR, "loading %s: twiddled format not supported", name);
		return false;
	}
	// Level 0 of a single face has to fit in DataSize, which is why the cube factor is absent
	// here.
	if (!h.Width || !h.Height || !depth || image_codec::levelZeroSize(format, h.Width, h.Height, depth) > h.DataSize)
	{
		os::Printer::logf(ELL_ERROR, "loading %s: pixel data shorter than its header says", name);
		return false;
	}
	image_codec::setContainerDesc(desc, type, format, h.Width, h.Height, depth, (flags & PVR_MIPMAPS) != 0);
	return true;
}

bool CImageLoaderPVR::loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
									  const STextureDesc& desc) const
{
	SPVRHeader h;
	bool wrapped;
	if (!texture || !readPVRHeader(file, h, wrapped))
		return false;
	// A negative size would turn into a huge u32, so it is clamped to 0.
	const s64 size = s64(file->getSize()) - 52 - (wrapped ? 8 : 0);
	CDataInfo info(h, desc, size > 0 ? u32(size) : 0);
	return loadData(file, info, desc, texture);
}

boost::intrusive_ptr<CImage> CImageLoaderPVR::loadImage(io::IReadFile* file) const
{
	SPVRHeader h;
	bool wrapped;
	if (!readPVRHeader(file, h, wrapped))
		return nullptr;
	const char* name = file->getFileName();
	const u32 flags = h.PixelTypeAndFlags;
	const E_PIXEL_FORMAT format = imageFormat(flags & 0xFF, (flags & PVR_ALPHA) != 0);
	// Counts the levels below level 0, so 0 means a single level.
	const u32 levels = (flags & PVR_MIPMAPS) ? h.MipMapCount : 0;
	// The position is just past the header, so this is what remains for pixel data, wrapped or
	// not.
	const s64 left = s64(file->getSize()) - file->getPos();
	// The data must be in the file and hold every level the image will point into.
	if (!h.Width || !h.Height || h.Width > 0x8000 || h.Height > 0x8000 || s64(h.DataSize) > left)
	{
		os::Printer::log("corrupt PVR file", name, ELL_ERROR);
		return nullptr;
	}
	if (format == EPF_UNKNOWN)
	{
		os::Printer::log("PVR loader", "unsupported format", ELL_ERROR);
		return nullptr;
	}
	// Level 0 is added back for the size: a 256x256 file with a count of 8 must hold 9 levels.
	if (pixel_format::computeSizeInBytes(format, h.Width, h.Height, u8(levels + 1), false) > h.DataSize)
	{
		os::Printer::log("corrupt PVR file", name, ELL_ERROR);
		return nullptr;
	}
	u8* data = new (std::nothrow) u8[h.DataSize ? h.DataSize : 1];
	if (!data || file->read(data, h.DataSize) != s32(h.DataSize))
	{
		delete[] data;
		os::Printer::log("corrupt PVR file", name, ELL_ERROR);
		return nullptr;
	}
	// The level count goes in unchanged, since it already leaves out level 0; the DDS loader has
	// to subtract one first.
	return boost::intrusive_ptr<CImage>(new CImage(format, core::dimension2d<int>{int(h.Width), int(h.Height)}, data,
												   h.DataSize, levels, true, true));
}

IImageLoader* createImageLoaderPVR() { return new CImageLoaderPVR(); }

} // namespace video
} // namespace pelune
