#ifndef PELUNE_VIDEO_COPENGLES2DRIVER_H
#define PELUNE_VIDEO_COPENGLES2DRIVER_H

#include "video/driver/CProgrammableGLDriver.h"

namespace pelune
{
namespace video
{

//! The OpenGL ES 2 driver. It draws into the GL context current when it is created.
class COpenGLES2Driver : public CProgrammableGLDriver
{
public:
	explicit COpenGLES2Driver(IDevice* device);
	~COpenGLES2Driver() override;

	E_DRIVER_TYPE getDriverType() const override { return EDT_OPENGLES2; }
	bool swapBuffersImpl(s32 clearMask) override;
};

//! The driver for the device over the current GL context (one reference for the caller), or
//! null when that GL cannot run it.
COpenGLES2Driver* createOpenGLES2Driver(IDevice* device);

} // namespace video
} // namespace pelune

#endif
