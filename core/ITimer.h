/*
 * Abstract, reference-counted clock through which a device's users read, set, stop and start time
 * and change its speed without depending on os::Timer.
 */
#ifndef PELUNE_CORE_ITIMER_H
#define PELUNE_CORE_ITIMER_H

#include "core/IReferenceCounted.h"

namespace pelune
{

//! The device's face of the engine clock.
class ITimer : public IReferenceCounted
{
public:
	virtual u32 getRealTime() const = 0;
	virtual u32 getTime() const = 0;
	virtual void setTime(u32 time) = 0;
	virtual void stop() = 0;
	virtual void start() = 0;
	virtual void setSpeed(f32 speed) = 0;
	virtual f32 getSpeed() const = 0;
	virtual bool isStopped() const = 0;
	virtual void tick() = 0;
};

} // namespace pelune

#endif
