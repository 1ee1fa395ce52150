#ifndef KV_APP_IEVENTSLISTENER_H
#define KV_APP_IEVENTSLISTENER_H

//! Receives the platform's events as the event pump dispatches them; every operation
//! does nothing unless overridden.
class IEventsListener
{
public:
	virtual ~IEventsListener() {}

	virtual void onFullScreen() {}
	virtual void onMinimizedOrInvisible() {}
	virtual void onScreenRotationChanged(int) {}
	virtual void onExit() {}
	virtual void onTouchPress(int, int, int) {}
	virtual void onTouchRelease(int, int, int) {}
	virtual void onTouchMove(int, int, int) {}
};

#endif
