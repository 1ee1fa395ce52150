#ifndef PELUNE_SCENE_ISCENENODEANIMATORCOLLISIONRESPONSE_H
#define PELUNE_SCENE_ISCENENODEANIMATORCOLLISIONRESPONSE_H

#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

class ITriangleSelector;

//! Keeps its node out of the triangles of a selector and lets it fall under gravity.
class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator
{
public:
	virtual bool isFalling() const = 0;
	virtual void setEllipsoidRadius(const core::vector3d<f32>& radius) = 0;
	virtual core::vector3d<f32> getEllipsoidRadius() const = 0;
	//! Per frame, as stored.
	virtual void setGravity(const core::vector3d<f32>& gravity) = 0;
	virtual core::vector3d<f32> getGravity() const = 0;
	//! The node's position minus the ellipsoid's centre.
	virtual void setEllipsoidTranslation(const core::vector3d<f32>& translation) = 0;
	virtual core::vector3d<f32> getEllipsoidTranslation() const = 0;
	//! Null lets the node move freely.
	virtual void setWorld(ITriangleSelector* world) = 0;
};

} // namespace scene
} // namespace pelune

#endif
