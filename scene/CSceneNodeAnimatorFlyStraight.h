#ifndef PELUNE_SCENE_CSCENENODEANIMATORFLYSTRAIGHT_H
#define PELUNE_SCENE_CSCENENODEANIMATORFLYSTRAIGHT_H

#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

//! Moves its node from a start point to an end point in a given time, once (then holding
//! the end) or looping.
class CSceneNodeAnimatorFlyStraight : public ISceneNodeAnimator
{
public:
	//! A time for the way of 0 holds the node at the end.
	CSceneNodeAnimatorFlyStraight(const core::vector3d<f32>& startPoint, const core::vector3d<f32>& endPoint,
		u32 timeForWay, bool loop, u32 now);

	//! "Start", "End", "TimeForWay", "Loop".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_STRAIGHT; }

	//! Direction, length and speed of the way from start, end and time.
	void recalculateImidiateValues();

private:
	core::vector3d<f32> Start;
	core::vector3d<f32> End;
	core::vector3d<f32> Vector;
	f32 WayLength;
	f32 TimeFactor;
	u32 StartTime;
	u32 TimeForWay;
	bool Loop;
};

} // namespace scene
} // namespace pelune

#endif
