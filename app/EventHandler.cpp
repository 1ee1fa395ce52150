/*
 * Drains the platform's event queue once per call and turns each event into a listener call,
 * chosen by domain and then by code. init() must come first, since handleEvents() does nothing
 * until the running flag is set. After the queue is empty, the tilt is read and passed to
 * AppTablet. Navigator events also maintain the window-active flag, which decides whether keyboard
 * events count.
 */
#include "app/EventHandler.h"

#include "app/AppTablet.h"
#include "app/IEventsListener.h"
#include "core/os.h"
#include "platform/IPlatform.h"

using namespace pelune;
using namespace pelune::platform;

EventHandler::EventHandler()
	: m_pListener(nullptr), m_bRunning(false), m_bWindowActive(true), m_LastTouchX(0), m_LastTouchY(0), m_Forces{0, 0, 0}
{
}

EventHandler& EventHandler::instance()
{
	static EventHandler handler;
	return handler;
}

void EventHandler::init() { m_bRunning = true; }

void EventHandler::destroy() { m_bRunning = false; }

void EventHandler::handleEvents()
{
	if (!m_bRunning)
		return;
	IPlatform* platform = getPlatform();
	SPlatformEvent event;
	// The flag is tested again before each fetch, so a listener that calls destroy() stops the
	// loop without another event being taken.
	while (m_bRunning && platform->nextEvent(event))
	{
		// Without a listener (the hand-over after the video) events are dropped.
		if (!m_pListener)
			continue;
		switch (event.Domain)
		{
		case EPD_SCREEN:
			handleScreenEvent(event);
			break;
		case EPD_VIRTUAL_KEYBOARD:
			handleVkbEvent(event);
			break;
		case EPD_NAVIGATOR:
			handleNavigatorEvent(event);
			break;
		default:
			break;
		}
	}
	// The tilt as the turn's events left it: on the desktop the pointer's move and a tap in one
	// turn (Back on the race's pause menu) lean from where the tap was, not from before it.
	platform->readAccelerometer(m_Forces[0], m_Forces[1], m_Forces[2]);
	// The first two axes swap places and one changes sign: forces of (0, 0.5, 1) arrive as
	// (-4.905, 0, 9.81).
	AppTablet::instance().onAccelerometer(-9.81 * m_Forces[1], 9.81 * m_Forces[0], 9.81 * m_Forces[2]);
}

// Like the other two handlers, uses m_pListener unchecked; handleEvents() calls them only with a
// listener set.
void EventHandler::handleScreenEvent(const SPlatformEvent& event)
{
	m_LastTouchX = event.X;
	m_LastTouchY = event.Y;
	if (m_pScreenObserver)
		m_pScreenObserver(event.Code, event.TouchId, event.X, event.Y);
	switch (event.Code)
	{
	case ESE_TOUCH:
		m_pListener->onTouchPress(event.TouchId, event.X, event.Y);
		break;
	case ESE_MOVE:
		m_pListener->onTouchMove(event.TouchId, event.X, event.Y);
		break;
	case ESE_RELEASE:
		m_pListener->onTouchRelease(event.TouchId, event.X, event.Y);
		break;
	default:
		break;
	}
}

void EventHandler::handleNavigatorEvent(const SPlatformEvent& event)
{
	os::Printer::logf(ELL_INFORMATION, "handleNavigatorEvent: %d", event.Code);
	if (event.Code == ENC_EXIT)
	{
		m_pListener->onExit();
		return;
	}
	if (event.Code != ENC_WINDOW_STATE)
		return;
	// States other than 0, 1 and 2 change nothing. The flag is set before the listener call, so
	// the listener already sees the new value.
	if (event.WindowState == 0)
	{
		m_bWindowActive = true;
		m_pListener->onFullScreen();
	}
	else if (event.WindowState == 1 || event.WindowState == 2)
	{
		m_bWindowActive = false;
		m_pListener->onMinimizedOrInvisible();
	}
}

void EventHandler::handleVkbEvent(const SPlatformEvent& event)
{
	// Keeps a keyboard that hides while the window is inactive from reporting full screen.
	if (!m_bWindowActive)
		return;
	os::Printer::logf(ELL_INFORMATION, "handleVkbEvent: %d", event.Code);
	// Shares the minimise callback but leaves m_bWindowActive alone, so the later EKC_HIDDEN still
	// gets through.
	if (event.Code == EKC_SHOWN)
		m_pListener->onMinimizedOrInvisible();
	else if (event.Code == EKC_HIDDEN)
		m_pListener->onFullScreen();
}
