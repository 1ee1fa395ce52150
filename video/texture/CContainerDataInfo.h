#ifndef PELUNE_VIDEO_CCONTAINERDATAINFO_H
#define PELUNE_VIDEO_CCONTAINERDATAINFO_H

#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace video
{

//! Common body of the container loaders' data infos: the header read, the description and
//! the data size; little-endian, no flip, pitch computed from the description.
template <class THeader>
class CContainerDataInfo : public IImageLoader::IDataInfo
{
public:
	CContainerDataInfo(const THeader& header, const STextureDesc& desc, u32 dataSize)
		: Header(header), Desc(desc), DataSize(dataSize)
	{
	}
	u32 getFileDataSize() const override { return DataSize; }
	u32 getFilePitch(u8) const override { return 0; }
	bool isLittleEndian() const override { return true; }
	bool needsFlip() const override { return false; }

protected:
	const THeader& Header;
	[[maybe_unused]] const STextureDesc& Desc;
	u32 DataSize;
};

namespace image_codec
{

//! The description a container header announces: linear layout, the rest as given.
inline void setContainerDesc(STextureDesc& desc, E_TEXTURE_TYPE type, E_PIXEL_FORMAT format, u32 width, u32 height,
							 u32 depth, bool mipmaps)
{
	desc.Type = type;
	desc.PixelFormat = format;
	desc.Layout = ETL_LINEAR;
	desc.Width = width;
	desc.Height = height;
	desc.Depth = depth;
	desc.HasMipmaps = mipmaps;
}

} // namespace image_codec

} // namespace video
} // namespace pelune

#endif
