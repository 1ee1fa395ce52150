#ifndef PELUNE_VIDEO_CIMAGELOADERDDS_H
#define PELUNE_VIDEO_CIMAGELOADERDDS_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! DirectDraw Surface files: DXT1/3/5, PVRTC, uncompressed masks, mip chains, cube maps, volumes.
class CImageLoaderDDS : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;

	bool hasTextureLoadInterface() override { return true; }
	bool loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const override;
	bool loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
						 const STextureDesc& desc) const override;

	//! The 124 bytes after the magic.
	struct SDDSSurfaceFormatHeader
	{
		u32 Size, Flags, Height, Width, PitchOrLinearSize, Depth, MipMapCount;
		u32 Reserved1[11];
		u32 PixelFormatSize, PixelFormatFlags, FourCC, RGBBitCount, RBitMask, GBitMask, BBitMask, ABitMask;
		u32 Caps, Caps2, Caps3, Caps4, Reserved2;
	};

	//! Reads the header after the magic; false unless whole and well-formed.
	static bool readDDSHeader(io::IReadFile* file, SDDSSurfaceFormatHeader& header);

private:
	class CDataInfo;
};

IImageLoader* createImageLoaderDDS();

} // namespace video
} // namespace pelune

#endif
