#ifndef PELUNE_VIDEO_IFRAMEBUFFER_H
#define PELUNE_VIDEO_IFRAMEBUFFER_H

#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace video
{

//! The screen framebuffer: its area on the screen, in screen space. The screen size is the
//! framebuffer size plus the free width and height.
class IVideoDriver::IFramebuffer : public IRenderTarget
{
public:
	IFramebuffer(IVideoDriver* driver, const core::dimension2d<s32>& size)
		: IRenderTarget(driver, size), ScreenLeft(0), ScreenTop(0), FreeWidth(0), FreeHeight(0)
	{
	}

	s32 getScreenLeft() const { return ScreenLeft; }
	s32 getScreenTop() const { return ScreenTop; }
	s32 getFreeWidth() const { return FreeWidth; }
	s32 getFreeHeight() const { return FreeHeight; }
	core::dimension2d<s32> getScreenSize() const
	{
		return core::dimension2d<s32>(Size.Width + FreeWidth, Size.Height + FreeHeight);
	}

protected:
	friend class IVideoDriver;

	s32 ScreenLeft;
	s32 ScreenTop;
	s32 FreeWidth;
	s32 FreeHeight;
};

} // namespace video
} // namespace pelune

#endif
