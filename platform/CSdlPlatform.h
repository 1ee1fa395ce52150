#ifndef PELUNE_PLATFORM_CSDLPLATFORM_H
#define PELUNE_PLATFORM_CSDLPLATFORM_H

#include <deque>
#include <utility>

#include "platform/FramePacer.h"
#include "platform/IPlatform.h"

namespace pelune
{
namespace platform
{

//! The pointer's tilt with the race's controls kept out of it: over the bottom band of the
//! window (Spur!, the steering bar, the speed gauge) or the pause button's corner, the pointer
//! tilts as it did LookBackMs before it came there, so that going to a control and tapping it
//! leaves the lean as it was. The kept lean lasts KeepMs from when the pointer came there or
//! last pressed there; a pointer resting there longer leans nothing, so a lean from before
//! the popup's OK or the countdown does not run on into the race.
class PointerLean
{
public:
	static constexpr u32 LookBackMs = 300;
	static constexpr u32 KeepMs = 1500;
	//! The tilt of a pointer at x, y in a window width by height at the time ms.
	double read(s32 x, s32 y, s32 width, s32 height, u32 ms);
	//! A press (a tap's start) at the time ms.
	void press(u32 ms) { m_LastPress = ms; m_bPressed = true; }
	static bool overControls(s32 x, s32 y, s32 width, s32 height);

private:
	//! The tilts read clear of the controls, oldest first, back to one past LookBackMs.
	std::deque<std::pair<u32, double>> m_History;
	bool m_bHeld = false;
	double m_Held = 0.0;
	u32 m_HeldFrom = 0;
	bool m_bPressed = false;
	u32 m_LastPress = 0;
};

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
	s32 m_PointerY;
	PointerLean m_Lean;
	//! The navigator's window state last reported; the window starts full screen.
	s32 m_WindowState;
	//! The swaps of a real window at the tablet panel's rate.
	FramePacer m_Pacer;
	bool windowState(s32 state, SPlatformEvent& out);
};

} // namespace platform
} // namespace pelune

#endif
