#ifndef PELUNE_SCENE_SAFFECTORCLOCK_H
#define PELUNE_SCENE_SAFFECTORCLOCK_H

#include "core/Types.h"

namespace pelune
{
namespace scene
{

//! The clock of the affectors that move by elapsed time: the first call only starts it, and
//! so does a call whose time lies before the previous one.
struct SAffectorClock
{
	u32 LastTime = 0;

	//! False on a (re)starting call; else true with the seconds since the previous call.
	bool tick(u32 now, f32& seconds)
	{
		if (LastTime == 0 || now < LastTime)
		{
			LastTime = now;
			return false;
		}
		seconds = static_cast<f32>(now - LastTime) / 1000.0f;
		LastTime = now;
		return true;
	}
};

} // namespace scene
} // namespace pelune

#endif
