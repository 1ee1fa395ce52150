#ifndef PELUNE_VIDEO_CIMAGE_H
#define PELUNE_VIDEO_CIMAGE_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "core/Types.h"
#include "core/dimension2d.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "video/texture/EPixelFormat.h"

namespace pelune
{
namespace video
{

//! A picture in main memory: level 0 with packed rows, optionally a mip chain, either as
//! separate blocks (has-mip-maps) or inside the data block (block-compressed containers).
//! The count starts at 0: the first boost::intrusive_ptr takes the first reference.
class CImage : public IReferenceCounted
{
public:
	CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size);
	CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, bool hasMipMaps);
	CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, bool adopt, bool owns);
	CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, void** levels, bool adopt,
		   bool owns);
	CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, u32 dataSize, u32 mipCount,
		   bool adopt, bool owns);
	//! A copy of the source (and of each of its separate mip levels) converted to format;
	//! empty (EPF_UNKNOWN, 0 x 0) when the conversion is refused.
	CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source);
	//! A copy of a region of the source, clipped to the source.
	CImage(const boost::intrusive_ptr<CImage>& source, const core::position2d<int>& position,
		   const core::dimension2d<int>& size);
	~CImage() override;

	void* getData() const { return Data; }
	//! Table of the reduced levels (first reduced level first, null-terminated), or null.
	void** getMipMapsData() const { return MipMaps; }
	u32 getMipLevelCount() const { return MipLevelCount; }
	bool hasMipMaps() const { return HasMipMaps; }
	bool ownsData() const { return OwnsData; }
	const core::dimension2d<int>& getDimension() const { return Size; }
	core::dimension2d<int> getDimension(u32 level) const;
	u32 getPitch() const { return Pitch; }
	u32 getDataSize() const { return DataSize; }
	E_PIXEL_FORMAT getPixelFormat() const { return Format; }
	//! Data of a level (0: level 0), null beyond the chain.
	void* getLevelData(u32 level) const;

	SColor getPixel(u32 x, u32 y) const;
	void setPixel(u32 x, u32 y, const SColor& color);
	void fill(const SColor& color);
	void drawLine(const core::position2d<int>& from, const core::position2d<int>& to, const SColor& color);
	bool drawRectangle(const core::rect<int>& rectangle, const SColor& color);

	void copyTo(const boost::intrusive_ptr<CImage>& target, const core::position2d<int>& position,
				const core::rect<int>& sourceRect, const core::rect<int>* clip = nullptr, u32 level = 0);
	void copyTo(const boost::intrusive_ptr<CImage>& target, const core::position2d<int>& position, u32 level = 0);
	bool copyToWithAlpha(const boost::intrusive_ptr<CImage>& target, const core::position2d<int>& position,
						 const core::rect<int>& sourceRect, const SColor& color,
						 const core::rect<int>* clip = nullptr);
	//! Box-filter scaling into a caller's buffer (pitch 0: natural); bias is added before the division.
	void copyToScaling(void* target, u32 width, u32 height, E_PIXEL_FORMAT format, u32 pitch = 0, int bias = 0);
	//! value is 0 or the target's pitch.
	void copyToScaling(const boost::intrusive_ptr<CImage>& target, int value = 0);
	void copyToScalingBoxFilter(const boost::intrusive_ptr<CImage>& target, int value = 0);

private:
	void initData(bool withLevels);
	void freeData();
	void buildInBlockTable(u32 mipCount);
	u32 levelPitch(u32 level) const;

	u8* Data;
	void** MipMaps;
	core::dimension2d<int> Size;
	u32 Pitch;
	u32 DataSize;
	E_PIXEL_FORMAT Format;
	u32 MipLevelCount;
	bool HasMipMaps;
	bool OwnsData;
};

} // namespace video
} // namespace pelune

#endif
