#ifndef PELUNE_VIDEO_CIMAGEWRITERPNG_H
#define PELUNE_VIDEO_CIMAGEWRITERPNG_H

#include "video/texture/IImageWriter.h"

namespace pelune
{
namespace video
{

//! PNG through libpng; packed formats are expanded to 8 bits per channel.
class CImageWriterPNG : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const char* fileName) const override;
	bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 param) const override;
};

IImageWriter* createImageWriterPNG();

} // namespace video
} // namespace pelune

#endif
