#ifndef PELUNE_SCENE_ITIMECONTROLLER_H
#define PELUNE_SCENE_ITIMECONTROLLER_H

#include "core/IReferenceCounted.h"
#include "core/Types.h"

namespace pelune
{
namespace scene
{

//! A counted clock that turns the scene's running time into a playback time.
class ITimeController : public virtual IReferenceCounted
{
public:
	ITimeController() : CurrentTime(0) {}

	//! Advances by the scene clock (absolute milliseconds).
	virtual void update(int clockMs) { (void)clockMs; }
	virtual ~ITimeController() {}

	int getCurrentTime() const { return CurrentTime; }

protected:
	//! Playback time in milliseconds.
	s32 CurrentTime;
};

} // namespace scene
} // namespace pelune

#endif
