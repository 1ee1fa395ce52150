#ifndef PELUNE_VIDEO_CIMAGEWRITERJPG_H
#define PELUNE_VIDEO_CIMAGEWRITERJPG_H

#include "video/texture/IImageWriter.h"

namespace pelune
{
namespace video
{

//! Baseline JPEG through libjpeg; param is the quality (0: 75).
class CImageWriterJPG : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const char* fileName) const override;
	bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 param) const override;

private:
	static bool writeJPEGFile(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 quality);
};

IImageWriter* createImageWriterJPG();

} // namespace video
} // namespace pelune

#endif
