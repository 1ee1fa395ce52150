/*
 * Creates the GL ES 2 driver, handing it out only once initDriver has succeeded, and flushes the
 * device on each swap before the base class runs its clear.
 */
#include "video/driver/COpenGLES2Driver.h"

#include "video/driver/DeviceSettings.h"

namespace pelune
{
namespace video
{

COpenGLES2Driver::COpenGLES2Driver(IDevice* device) : CProgrammableGLDriver(device) {}

COpenGLES2Driver::~COpenGLES2Driver() { clearImplementationDependentData(); }

bool COpenGLES2Driver::swapBuffersImpl(s32 clearMask)
{
	flushDevice(Device);
	return CProgrammableGLDriver::swapBuffersImpl(clearMask);
}

COpenGLES2Driver* createOpenGLES2Driver(IDevice* device)
{
	COpenGLES2Driver* driver = new COpenGLES2Driver(device);
	if (driver->initDriver())
		return driver;
	// Gives up the reference from new, so a failed start leaves the caller nothing to release.
	driver->drop();
	return nullptr;
}

} // namespace video
} // namespace pelune
