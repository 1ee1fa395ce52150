#ifndef PELUNE_VIDEO_CIMAGELOADERPNG_H
#define PELUNE_VIDEO_CIMAGELOADERPNG_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! PNG through libpng: every colour type and depth, decoded to R8G8B8 or R8G8B8A8.
class CImageLoaderPng : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderPNG();

} // namespace video
} // namespace pelune

#endif
