/*
 * Declares the JPEG loader. Its libjpeg callbacks sit in a nested struct that is only named here,
 * so code including this header needs no libjpeg headers.
 */
#ifndef PELUNE_VIDEO_CIMAGELOADERJPG_H
#define PELUNE_VIDEO_CIMAGELOADERJPG_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! JPEG through libjpeg, decoded to R8G8B8.
class CImageLoaderJPG : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;

private:
	struct SCallbacks;
};

IImageLoader* createImageLoaderJPG();

} // namespace video
} // namespace pelune

#endif
