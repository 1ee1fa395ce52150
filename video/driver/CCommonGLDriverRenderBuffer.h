#ifndef PELUNE_VIDEO_CCOMMONGLDRIVERRENDERBUFFER_H
#define PELUNE_VIDEO_CCOMMONGLDRIVERRENDERBUFFER_H

#include "video/driver/CCommonGLDriver.h"
#include "video/driver/IRenderBuffer.h"

namespace pelune
{
namespace video
{

//! A GL render buffer whose storage is made at its first bind.
class CCommonGLDriver::CRenderBuffer : public IRenderBuffer
{
public:
	CRenderBuffer(CCommonGLDriver* driver, E_PIXEL_FORMAT format, const core::dimension2d<s32>& size);
	~CRenderBuffer() override;

	void bind();
	void unbind() override;
	u32 getGLName() const { return Name; }
	void forgetGLObject() { Name = 0; }
	//! The driver is going away: release the GL storage while it can, then stop reaching it.
	void detach()
	{
		unbind();
		Driver = nullptr;
	}

private:
	CCommonGLDriver* Driver;
	u32 Name;
};

} // namespace video
} // namespace pelune

#endif
