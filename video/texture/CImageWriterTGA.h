#ifndef PELUNE_VIDEO_CIMAGEWRITERTGA_H
#define PELUNE_VIDEO_CIMAGEWRITERTGA_H

#include "video/texture/IImageWriter.h"

namespace pelune
{
namespace video
{

//! Uncompressed true-colour TGA, rows top-down, with the TRUEVISION-XFILE footer.
class CImageWriterTGA : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const char* fileName) const override;
	bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 param) const override;
};

IImageWriter* createImageWriterTGA();

} // namespace video
} // namespace pelune

#endif
