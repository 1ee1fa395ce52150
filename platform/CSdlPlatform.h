#ifndef PELUNE_PLATFORM_CSDLPLATFORM_H
#define PELUNE_PLATFORM_CSDLPLATFORM_H

#include "platform/FramePacer.h"
#include "platform/IPlatform.h"

namespace pelune
{
namespace platform
{

//! The tablet's services over SDL2: a window with a GL ES 2 context on a desktop, SDL's
//! off-screen driver (the same context, no window) where there is no display. The mouse
//! is touch 0, real touches keep their ids; showing, minimising and hiding the window are
//! the navigator's window states and closing it is the navigator's exit.
class CSdlPlatform : public IPlatform
{
public:
	CSdlPlatform();
	~CSdlPlatform() override;

	bool createWindow(s32 width, s32 height) override;
	void destroyWindow() override;
	void swapBuffers() override;
	void clearScreen(f32 red, f32 green, f32 blue, f32 alpha) override;
	void resetGLState() override;
	bool readScreen(std::vector<u8>& rgba, s32& width, s32& height) override;

	bool nextEvent(SPlatformEvent& event) override;
	void readAccelerometer(double& x, double& y, double& z) override;
	void getLocale(std::string& language, std::string& country) override;
	bool isNetworkAvailable() override { return true; }
	void invoke(const char* url) override;
	void sleepMs(u32 milliseconds) override;

	//! True when the window is real (a display was found), false off-screen.
	bool hasDisplay() const { return m_bDisplay; }

	//! The desktop's stand-in for tilting the tablet: the sideways tilt (the accelerometer's x,
	//! in g) of a mouse pointer at x in a window width wide. The middle tenth on each side of
	//! the centre is level; from there to the edges the tilt grows to half a g either way.
	static double pointerTilt(s32 x, s32 width);

private:
	CSdlPlatform(const CSdlPlatform&) = delete;
	CSdlPlatform& operator=(const CSdlPlatform&) = delete;

	void* m_pWindow;
	void* m_pContext;
	s32 m_Width;
	s32 m_Height;
	bool m_bDisplay;
	bool m_bMouseDown;
	//! Where the mouse pointer last was inside the window (-1 while it is outside).
	s32 m_PointerX;
	//! The navigator's window state last reported; the window starts full screen.
	s32 m_WindowState;
	//! The swaps of a real window at the tablet panel's rate.
	FramePacer m_Pacer;
	bool windowState(s32 state, SPlatformEvent& out);
};

} // namespace platform
} // namespace pelune

#endif
