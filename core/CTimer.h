/*
 * Forwards each ITimer call to the static os::Timer, so a stop, setTime or setSpeed made through
 * one CTimer also shows in any other CTimer and in code that calls os::Timer directly.
 */
#ifndef PELUNE_CORE_CTIMER_H
#define PELUNE_CORE_CTIMER_H

#include "core/ITimer.h"
#include "core/os.h"

namespace pelune
{

//! ITimer over the process-wide os::Timer; it has no state of its own.
class CTimer : public ITimer
{
public:
	u32 getRealTime() const override { return os::Timer::getRealTime(); }
	u32 getTime() const override { return os::Timer::getTime(); }
	void setTime(u32 time) override { os::Timer::setTime(time); }
	void stop() override { os::Timer::stopTimer(); }
	void start() override { os::Timer::startTimer(); }
	void setSpeed(f32 speed) override { os::Timer::setSpeed(speed); }
	f32 getSpeed() const override { return os::Timer::getSpeed(); }
	bool isStopped() const override { return os::Timer::isStopped(); }
	void tick() override { os::Timer::tick(); }
};

} // namespace pelune

#endif
