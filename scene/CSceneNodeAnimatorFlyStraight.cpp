/*
 * Moves a node from one point to another in a given time, once or in a loop. The unit direction
 * and the distance per millisecond are worked out in advance by recalculateImidiateValues(), which
 * has to run after a change to the end points or the time. Each frame then needs only the time
 * since StartTime.
 */
#include "scene/CSceneNodeAnimatorFlyStraight.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3d<f32>& startPoint,
	const core::vector3d<f32>& endPoint, u32 timeForWay, bool loop, u32 now)
	: Start(startPoint), End(endPoint), WayLength(0.0f), TimeFactor(0.0f), StartTime(now), TimeForWay(timeForWay),
	  Loop(loop)
{
	recalculateImidiateValues();
}

void CSceneNodeAnimatorFlyStraight::recalculateImidiateValues()
{
	Vector = End - Start;
	// The length has to be taken before Vector is normalized.
	WayLength = Vector.getLength();
	Vector.normalize();
	TimeFactor = TimeForWay ? WayLength / static_cast<f32>(TimeForWay) : 0.0f;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	// For a way of 100 units in 2000 ms, TimeFactor is 0.05 and t = 500 gives 25 units. In a loop,
	// t = 2500 gives the same point.
	const u32 t = timeMs - StartTime;
	// A way of no time has no point between start and end: the node is there at once.
	if (TimeForWay && (Loop || t < TimeForWay))
		node->setPosition(
			Start + Vector * (std::fmod(static_cast<f32>(t), static_cast<f32>(TimeForWay)) * TimeFactor));
	else
		node->setPosition(End);
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Start", Start);
	out->addVector3d("End", End);
	out->addInt("TimeForWay", static_cast<s32>(TimeForWay));
	out->addBool("Loop", Loop);
}

void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Start = in->getVector3d("Start");
	End = in->getVector3d("End");
	TimeForWay = static_cast<u32>(in->getInt("TimeForWay"));
	Loop = in->getBool("Loop");
	recalculateImidiateValues();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyStraight::createClone()
{
	// Passing StartTime on keeps the clone in step with this animator.
	return new CSceneNodeAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime);
}

} // namespace scene
} // namespace pelune
