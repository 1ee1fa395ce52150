#ifndef PELUNE_VIDEO_CIMAGELOADERPVR_H
#define PELUNE_VIDEO_CIMAGELOADERPVR_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! PowerVR version 2 containers (52-byte header), bare or inside the ".btex" wrapper.
class CImageLoaderPVR : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;

	bool hasTextureLoadInterface() override { return true; }
	bool loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const override;
	bool loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
						 const STextureDesc& desc) const override;

	struct SPVRHeader
	{
		u32 HeaderSize, Height, Width, MipMapCount, PixelTypeAndFlags, DataSize, BitCount;
		u32 RedMask, GreenMask, BlueMask, AlphaMask, Magic, SurfaceCount;
	};

	//! Reads the header (after the wrapper when there is one); on success the file stands at
	//! the first byte of pixel data.
	static bool readPVRHeader(io::IReadFile* file, SPVRHeader& header, bool& wrapped);

private:
	class CDataInfo;
};

IImageLoader* createImageLoaderPVR();

} // namespace video
} // namespace pelune

#endif
