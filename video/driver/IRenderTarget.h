#ifndef PELUNE_VIDEO_IRENDERTARGET_H
#define PELUNE_VIDEO_IRENDERTARGET_H

#include "core/IReferenceCounted.h"
#include "core/dimension2d.h"
#include "core/rect.h"

namespace pelune
{
namespace video
{

class IVideoDriver;

//! Something the driver draws into, with its viewport. Like textures, its count starts at 0
//! and the first intrusive_ptr takes the first reference.
class IRenderTarget : public IReferenceCounted
{
public:
	IRenderTarget(IVideoDriver* driver, const core::dimension2d<s32>& size)
		: IReferenceCounted(0), Driver(driver), Size(size), Viewport(0, 0, size.Width, size.Height)
	{
	}

	//! Clamps the viewport into the target; the driver applies it when this target is current.
	virtual void setViewport(const core::rect<s32>& viewport);
	virtual void bind() = 0;
	virtual void unbind() = 0;

	IVideoDriver* getDriver() const { return Driver; }
	const core::dimension2d<s32>& getSize() const { return Size; }
	const core::rect<s32>& getViewport() const { return Viewport; }

protected:
	friend class IVideoDriver;

	IVideoDriver* Driver;
	core::dimension2d<s32> Size;
	core::rect<s32> Viewport;
};

} // namespace video
} // namespace pelune

#endif
