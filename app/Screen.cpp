/*
 * Opens the window through the platform layer, presents frames and closes it again. The open flag
 * that init stores gates swap and destroy, so both do nothing until a window exists, and a
 * repeated destroy returns at once.
 */
#include "app/Screen.h"

#include <cstdio>

#include "core/os.h"
#include "platform/IPlatform.h"

using namespace pelune;

Screen& Screen::instance()
{
	static Screen screen;
	return screen;
}

bool Screen::init()
{
	char group[256];
	std::snprintf(group, sizeof(group), "%s_%d", "group", static_cast<int>(os::Timer::getRealTime()));
	m_WindowGroup = group;
	m_bOpen = platform::getPlatform()->createWindow(Width, Height);
	if (!m_bOpen)
		os::Printer::log("   [qdr] the window could not be opened", ELL_ERROR);
	return m_bOpen;
}

void Screen::destroy()
{
	if (!m_bOpen)
		return;
	platform::getPlatform()->destroyWindow();
	m_bOpen = false;
}

void Screen::cleanScreenForVideo()
{
	platform::IPlatform* platform = platform::getPlatform();
	// Each clear gets its own swap, so both colours are presented in turn.
	platform->clearScreen(0.0f, 0.0f, 0.0f, 1.0f);
	platform->swapBuffers();
	platform->clearScreen(0.0025f, 0.0025f, 0.0025f, 0.0025f);
	platform->swapBuffers();
}

void Screen::swap()
{
	if (m_bOpen)
		platform::getPlatform()->swapBuffers();
}
