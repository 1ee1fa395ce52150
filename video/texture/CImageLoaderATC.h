/*
 * Declares a loader that recognises ATC files by name or by format code and delivers them either
 * as a CImage or through a texture description.
 */
#ifndef PELUNE_VIDEO_CIMAGELOADERATC_H
#define PELUNE_VIDEO_CIMAGELOADERATC_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! ATC containers: a 12-byte header then the full mip chain of ATC-compressed data.
class CImageLoaderATC : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;

	bool hasTextureLoadInterface() override { return true; }
	bool loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const override;
	bool loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
						 const STextureDesc& desc) const override;

	// Filled field by field from little-endian bytes, so its layout in memory need not match the
	// file.
	struct SATCHeader
	{
		u16 Width, Height, Format, Reserved;
		u32 DataSize;
	};

private:
	class CDataInfo;
	// On false the header may be left unset, so callers must not use it.
	static bool readATCHeader(io::IReadFile* file, SATCHeader& header);
};

IImageLoader* createImageLoaderATC();

} // namespace video
} // namespace pelune

#endif
