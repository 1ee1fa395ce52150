#ifndef PELUNE_VIDEO_CIMAGELOADERTGA_H
#define PELUNE_VIDEO_CIMAGELOADERTGA_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! Truevision TGA, types 2 (true colour) and 10 (run-length true colour),
//! 16, 24 or 32 bits.
class CImageLoaderTGA : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderTGA();

} // namespace video
} // namespace pelune

#endif
