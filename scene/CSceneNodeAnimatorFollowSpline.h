#ifndef PELUNE_SCENE_CSCENENODEANIMATORFOLLOWSPLINE_H
#define PELUNE_SCENE_CSCENENODEANIMATORFOLLOWSPLINE_H

#include <vector>

#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

//! Moves its node along a closed cardinal spline through the points, at a constant number
//! of points per second; the tightness scales the tangents.
class CSceneNodeAnimatorFollowSpline : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorFollowSpline(u32 startTime, const std::vector<core::vector3d<f32> >& points, f32 speed,
		f32 tightness);

	//! "Speed", "Tightness" and "Point" with the point's number as one character; for an
	//! editor one more, empty point.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FOLLOW_SPLINE; }

	const std::vector<core::vector3d<f32> >& getPoints() const { return Points; }

private:
	const core::vector3d<f32>& wrappedPoint(s32 index) const;

	std::vector<core::vector3d<f32> > Points;
	f32 Speed;
	f32 Tightness;
	u32 StartTime;
};

} // namespace scene
} // namespace pelune

#endif
