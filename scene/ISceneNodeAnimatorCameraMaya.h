#ifndef PELUNE_SCENE_ISCENENODEANIMATORCAMERAMAYA_H
#define PELUNE_SCENE_ISCENENODEANIMATORCAMERAMAYA_H

#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

//! Turns a camera into an orbit camera: pointer drags orbit, pan and zoom about a target.
class ISceneNodeAnimatorCameraMaya : public ISceneNodeAnimator
{
public:
	//! The pan speed.
	virtual f32 getMoveSpeed() const = 0;
	virtual void setMoveSpeed(f32 moveSpeed) = 0;
	virtual f32 getRotateSpeed() const = 0;
	virtual void setRotateSpeed(f32 rotateSpeed) = 0;
	virtual f32 getZoomSpeed() const = 0;
	virtual void setZoomSpeed(f32 zoomSpeed) = 0;
};

} // namespace scene
} // namespace pelune

#endif
