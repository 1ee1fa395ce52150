#ifndef PELUNE_VIDEO_IRENDERBUFFER_H
#define PELUNE_VIDEO_IRENDERBUFFER_H

#include "core/IReferenceCounted.h"
#include "core/dimension2d.h"
#include "video/texture/EPixelFormat.h"

namespace pelune
{
namespace video
{

//! An image a render target draws into that is never sampled (a depth or stencil buffer,
//! say). Like render targets its count starts at 0.
class IRenderBuffer : public IReferenceCounted
{
public:
	IRenderBuffer(E_PIXEL_FORMAT format, const core::dimension2d<s32>& size)
		: IReferenceCounted(0), PixelFormat(format), Size(size)
	{
	}

	//! Releases the GPU storage; the next use re-creates it.
	virtual void unbind() = 0;

	E_PIXEL_FORMAT getPixelFormat() const { return PixelFormat; }
	const core::dimension2d<s32>& getSize() const { return Size; }

protected:
	E_PIXEL_FORMAT PixelFormat;
	core::dimension2d<s32> Size;
};

} // namespace video
} // namespace pelune

#endif
