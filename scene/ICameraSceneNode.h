#ifndef PELUNE_SCENE_ICAMERASCENENODE_H
#define PELUNE_SCENE_ICAMERASCENENODE_H

#include "core/IEventReceiver.h"
#include "scene/ISceneNode.h"
#include "scene/SViewFrustum.h"

namespace pelune
{
namespace scene
{

//! A node that says from where and how the scene is seen: a target point, an up vector and
//! a projection, turned each frame into view and projection matrices and a view frustum.
class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
	ICameraSceneNode(s32 id, const core::vector3d<f32>& position, const core::quaternion& rotation,
		const core::vector3d<f32>& scale)
		: ISceneNode(id, position, rotation, scale), IsOrthogonal(false)
	{
	}

	//! Takes the matrix as it is; nothing else is recomputed.
	virtual void setProjectionMatrix(const core::CMatrix4<f32>& projection, bool isOrthogonal) = 0;
	virtual const core::CMatrix4<f32>& getProjectionMatrix() const = 0;
	virtual const core::CMatrix4<f32>& getViewMatrix() const = 0;
	bool onEvent(const SEvent& event) override = 0;
	virtual void setTarget(const core::vector3d<f32>& target) = 0;
	virtual const core::vector3d<f32>& getTarget() const = 0;
	virtual const ISceneNode* getTargetNode() const { return nullptr; }
	virtual ISceneNode* getTargetNode() { return nullptr; }
	virtual void setUpVector(const core::vector3d<f32>& up) = 0;
	virtual const core::vector3d<f32>& getUpVector() const = 0;
	virtual f32 getNearValue() const = 0;
	virtual f32 getFarValue() const = 0;
	virtual f32 getAspectRatio() const = 0;
	//! Vertical field of view in radians.
	virtual f32 getFOV() const = 0;
	virtual bool getFarToInifinity() = 0;
	virtual void setNearValue(f32 value) = 0;
	virtual void setFarValue(f32 value) = 0;
	virtual void setAspectRatio(f32 aspect) = 0;
	virtual void setFOV(f32 fovy) = 0;
	virtual void setFarToInifinity(bool farToInfinity) = 0;
	virtual const SViewFrustum* getViewFrustum() const = 0;
	//! While disabled, onEvent passes nothing on.
	virtual void setInputReceiverEnabled(bool enabled) = 0;
	virtual bool isInputReceiverEnabled() const = 0;
	virtual bool isOrthogonal() const { return IsOrthogonal; }

protected:
	bool IsOrthogonal;
};

} // namespace scene
} // namespace pelune

#endif
