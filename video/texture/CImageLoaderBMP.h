#ifndef PELUNE_VIDEO_CIMAGELOADERBMP_H
#define PELUNE_VIDEO_CIMAGELOADERBMP_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! Windows bitmaps: 1, 4, 8 bits palettised, 16/32 bits with or without bit fields,
//! 24 bits, run-length 4 and 8.
class CImageLoaderBMP : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderBMP();

} // namespace video
} // namespace pelune

#endif
