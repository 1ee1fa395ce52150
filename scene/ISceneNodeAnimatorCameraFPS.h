#ifndef PELUNE_SCENE_ISCENENODEANIMATORCAMERAFPS_H
#define PELUNE_SCENE_ISCENENODEANIMATORCAMERAFPS_H

#include "scene/ISceneNodeAnimator.h"
#include "scene/SKeyMap.h"

namespace pelune
{
namespace scene
{

//! Turns a camera into a first-person camera moved by keys and turned by the pointer.
class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator
{
public:
	//! Units per millisecond.
	virtual f32 getMoveSpeed() const = 0;
	virtual void setMoveSpeed(f32 moveSpeed) = 0;
	//! Degrees per unit of relative pointer offset.
	virtual f32 getRotateSpeed() const = 0;
	virtual void setRotateSpeed(f32 rotateSpeed) = 0;
	//! Replaces the bindings; entries of an action outside 0 to 4 are skipped.
	virtual void setKeyMap(const SKeyMap* map, u32 count) = 0;
	//! False keeps moving and strafing in the horizontal plane.
	virtual void setVerticalMovement(bool allow) = 0;
};

} // namespace scene
} // namespace pelune

#endif
