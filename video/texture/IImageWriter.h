#ifndef PELUNE_VIDEO_IIMAGEWRITER_H
#define PELUNE_VIDEO_IIMAGEWRITER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "video/texture/CImage.h"

namespace pelune
{
namespace io
{
class IWriteFile;
} // namespace io

namespace video
{

//! Encodes CPU images into files. A new writer holds one reference; writers keep no state.
class IImageWriter : public IReferenceCounted
{
public:
	virtual bool isAWriteableFileExtension(const char* fileName) const = 0;
	//! param is the writer's own (the JPEG writer's quality).
	virtual bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 param) const = 0;
};

} // namespace video
} // namespace pelune

#endif
