/*
 * Turns a node by adding to its current rotation a step sized by the time since the previous step.
 * animateNode therefore moves StartTime on after turning: it marks how far the turning has got,
 * not when it began. rotationFraction scales the step for intervals other than 10 ms.
 */
#include "scene/CSceneNodeAnimatorRotation.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

namespace
{

//! a then b (points turn by a first): the Hamilton product a·b for the engine's
//! quaternion-times-vector rule.
core::quaternion rotationFollowedBy(const core::quaternion& a, const core::quaternion& b)
{
	return core::quaternion(a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y,
		a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X, a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W,
		a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z);
}

//! The same axis, the angle times the fraction.
core::quaternion rotationFraction(core::quaternion q, f32 fraction)
{
	q.normalize();
	// Rounding can leave W just outside -1 to 1, where acos gives NaN.
	const f64 w = q.W > 1.0f ? 1.0 : (q.W < -1.0f ? -1.0 : static_cast<f64>(q.W));
	const f64 half = std::acos(w);
	const f64 s = std::sin(half);
	// Near a zero or a full turn the sine vanishes, and the division below would blow up.
	if (std::fabs(s) < 1e-9)
		return core::quaternion();
	const f64 scaled = half * fraction;
	// For 90 degrees and a fraction of 0.5, half is 45 and scaled 22.5 degrees; k is about 0.541
	// and the result turns by 45 degrees.
	const f64 k = std::sin(scaled) / s;
	return core::quaternion(static_cast<f32>(q.X * k), static_cast<f32>(q.Y * k), static_cast<f32>(q.Z * k),
		static_cast<f32>(std::cos(scaled)));
}

} // namespace

CSceneNodeAnimatorRotation::CSceneNodeAnimatorRotation(u32 time, const core::quaternion& rotation)
	: Rotation(rotation), StartTime(time)
{
}

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node || timeMs == StartTime)
		return;
	const f32 steps = static_cast<f32>(timeMs - StartTime) / 10.0f;
	const core::quaternion step = steps == 1.0f ? Rotation : rotationFraction(Rotation, steps);
	core::quaternion turned = rotationFollowedBy(node->getRotation(), step);
	// Normalising at each step keeps rounding errors from piling up in the node's rotation.
	node->setRotation(turned.normalize());
	StartTime = timeMs;
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (out)
		out->addQuaternion("Rotation", Rotation);
}

void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (in)
		Rotation = in->getQuaternion("Rotation");
}

ISceneNodeAnimator* CSceneNodeAnimatorRotation::createClone()
{
	return new CSceneNodeAnimatorRotation(StartTime, Rotation);
}

} // namespace scene
} // namespace pelune
