#ifndef KV_APP_FIXEDSTEPCLOCK_H
#define KV_APP_FIXEDSTEPCLOCK_H

#include "core/Types.h"

//! A clock that moves a fixed step a frame, whatever the wall time (--fixed-step): once
//! started it is the engine's real time (which the game's frame time, the virtual timer and the
//! menus' Flash frame time come from), the Flash player's own clock and the sound's clock.
class FixedStepClock
{
public:
	//! Installs the clock at its first reading, stepMs a frame.
	static void start(pelune::u32 stepMs);
	//! The wall clock again everywhere.
	static void stop();
	static bool isRunning();
	//! One frame's step.
	static void advance();
	//! The clock's milliseconds (only differences of two readings mean anything).
	static pelune::u32 now();
};

#endif
