#ifndef KV_APP_EVENTHANDLER_H
#define KV_APP_EVENTHANDLER_H

#include "platform/SPlatformEvent.h"

class IEventsListener;

//! The event pump: once per loop turn it reads the accelerometer and drains the platform's
//! events without waiting, dispatching them to the listener by domain.
class EventHandler
{
public:
	EventHandler();
	virtual ~EventHandler() {}

	static EventHandler& instance();

	void init();
	void handleEvents();
	void destroy();

	void setListener(IEventsListener* listener) { m_pListener = listener; }
	//! Called with each screen event (its code, finger and point) before the listener gets it.
	using ScreenObserver = void (*)(int code, int touchId, int x, int y);
	void setScreenObserver(ScreenObserver observer) { m_pScreenObserver = observer; }
	IEventsListener* getListener() const { return m_pListener; }
	bool isRunning() const { return m_bRunning; }
	bool isWindowActive() const { return m_bWindowActive; }

	void handleScreenEvent(const pelune::platform::SPlatformEvent& event);
	void handleNavigatorEvent(const pelune::platform::SPlatformEvent& event);
	void handleVkbEvent(const pelune::platform::SPlatformEvent& event);

private:
	IEventsListener* m_pListener;
	ScreenObserver m_pScreenObserver = nullptr;
	bool m_bRunning;
	bool m_bWindowActive;
	int m_LastTouchX;
	int m_LastTouchY;
	double m_Forces[3];
};

#endif
