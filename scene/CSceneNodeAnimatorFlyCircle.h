#ifndef PELUNE_SCENE_CSCENENODEANIMATORFLYCIRCLE_H
#define PELUNE_SCENE_CSCENENODEANIMATORFLYCIRCLE_H

#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

//! Moves its node around a circle about a centre, in the plane whose normal is the direction.
class CSceneNodeAnimatorFlyCircle : public ISceneNodeAnimator
{
public:
	//! speed in radians per millisecond.
	CSceneNodeAnimatorFlyCircle(u32 time, const core::vector3d<f32>& center, f32 radius, f32 speed,
		const core::vector3d<f32>& direction);

	//! "Center", "Radius", "Speed", "Direction".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Also restarts at time 0; a zero direction reads as (0, 1, 0).
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_CIRCLE; }

	//! The unit vectors U and V of the circle's plane, from the direction.
	void init();
	const core::vector3d<f32>& getU() const { return VecU; }
	const core::vector3d<f32>& getV() const { return VecV; }

private:
	core::vector3d<f32> Center;
	core::vector3d<f32> Direction;
	core::vector3d<f32> VecU;
	core::vector3d<f32> VecV;
	f32 Radius;
	f32 Speed;
	u32 StartTime;
};

} // namespace scene
} // namespace pelune

#endif
