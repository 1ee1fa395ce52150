#ifndef PELUNE_PLATFORM_IPLATFORM_H
#define PELUNE_PLATFORM_IPLATFORM_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/SPlatformEvent.h"

namespace pelune
{
namespace platform
{

//! The tablet's services as the shell calls them: the window with its GL ES 2 screen, the
//! platform-services events, the locale, the accelerometer, the network status and the
//! navigator's link opener.
class IPlatform
{
public:
	virtual ~IPlatform() {}

	//! Opens the window and makes its GL ES 2 context current.
	virtual bool createWindow(s32 width, s32 height) = 0;
	virtual void destroyWindow() = 0;
	virtual void swapBuffers() = 0;
	//! Clears the back buffer to a colour (the shell's own clears, outside the driver).
	virtual void clearScreen(f32 red, f32 green, f32 blue, f32 alpha) = 0;
	//! The shell's base GL state: clear colour 0, clear depth 1, depth test less.
	virtual void resetGLState() = 0;
	//! The pixels of the back buffer, RGBA rows from the top; false without a screen.
	virtual bool readScreen(std::vector<u8>& rgba, s32& width, s32& height) = 0;

	//! The next event without waiting; false when none is pending.
	virtual bool nextEvent(SPlatformEvent& event) = 0;
	//! Forces in g along the device's axes.
	virtual void readAccelerometer(double& x, double& y, double& z) = 0;
	virtual void getLocale(std::string& language, std::string& country) = 0;
	virtual bool isNetworkAvailable() = 0;
	//! Opens a link in the desktop's browser.
	virtual void invoke(const char* url) = 0;
	virtual void sleepMs(u32 milliseconds) = 0;
};

//! The platform the shell uses; a test installs its own.
IPlatform* getPlatform();
void setPlatform(IPlatform* platform);

} // namespace platform
} // namespace pelune

#endif
