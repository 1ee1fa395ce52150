#ifndef PELUNE_VIDEO_CCOMMONGLDRIVERFRAMEBUFFER_H
#define PELUNE_VIDEO_CCOMMONGLDRIVERFRAMEBUFFER_H

#include "video/driver/CCommonGLDriver.h"
#include "video/driver/IFramebuffer.h"

namespace pelune
{
namespace video
{

//! The screen: the framebuffer the platform had bound when the driver was made.
class CCommonGLDriver::CFramebuffer : public IVideoDriver::IFramebuffer
{
public:
	CFramebuffer(CCommonGLDriver* driver, const core::dimension2d<s32>& size);

	void bind() override;
	void unbind() override {}
	u32 getGLName() const { return Name; }

private:
	CCommonGLDriver* GLDriver;
	u32 Name;
};

} // namespace video
} // namespace pelune

#endif
