/*
 * A test queues events with push() and the code under test takes them back through nextEvent() in
 * the same order. No window, GL context or clock is touched: buffer swaps, GL resets and sleeps
 * are just tallied in public fields for the test to read.
 */
#ifndef KV_TESTS_APP_SCRIPTEDPLATFORM_H
#define KV_TESTS_APP_SCRIPTEDPLATFORM_H

#include <deque>

#include "platform/IPlatform.h"

//! A platform whose events, locale and window a test scripts; it has no screen.
class ScriptedPlatform : public pelune::platform::IPlatform
{
public:
	bool createWindow(pelune::s32, pelune::s32) override { return true; }
	void destroyWindow() override {}
	void swapBuffers() override { ++Swaps; }
	void clearScreen(pelune::f32, pelune::f32, pelune::f32, pelune::f32) override {}
	void resetGLState() override { ++GLResets; }
	bool readScreen(std::vector<pelune::u8>&, pelune::s32&, pelune::s32&) override { return false; }
	// On an empty queue the caller's event is left as it was.
	bool nextEvent(pelune::platform::SPlatformEvent& event) override
	{
		if (Events.empty())
			return false;
		event = Events.front();
		Events.pop_front();
		return true;
	}
	void readAccelerometer(double& x, double& y, double& z) override { x = y = z = 0.0; }
	void getLocale(std::string& language, std::string& country) override
	{
		language = Language;
		country = Country;
	}
	bool isNetworkAvailable() override { return true; }
	void invoke(const char*) override {}
	// Returns at once: sleeps of 16 and 4 leave SleptMs at 20.
	void sleepMs(pelune::u32 ms) override { SleptMs += ms; }

	// To give a position, windowState must be passed too, as it comes before x and y.
	void push(pelune::s32 domain, pelune::s32 code, pelune::s32 windowState = 0, pelune::s32 x = 0, pelune::s32 y = 0, pelune::s32 id = 0)
	{
		pelune::platform::SPlatformEvent e;
		e.Domain = domain;
		e.Code = code;
		e.WindowState = windowState;
		e.X = x;
		e.Y = y;
		e.TouchId = id;
		Events.push_back(e);
	}

	std::deque<pelune::platform::SPlatformEvent> Events;
	std::string Language = "en";
	std::string Country = "US";
	int Swaps = 0;
	int GLResets = 0;
	pelune::u32 SleptMs = 0;
};

#endif
