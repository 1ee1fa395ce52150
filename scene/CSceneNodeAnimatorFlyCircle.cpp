/*
 * Moves a node along a circle whose position depends only on the time since StartTime, so skipped
 * frames cause no drift. init() derives two perpendicular unit vectors from the direction, and
 * animateNode() mixes them by cosine and sine. A change of Direction therefore needs init() again
 * before the next frame.
 */
#include "scene/CSceneNodeAnimatorFlyCircle.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

namespace
{

const f32 FlyCircleZeroDirection = 0.000001f;

bool flyCircleNearZero(f32 v)
{
	return v <= FlyCircleZeroDirection && v >= -FlyCircleZeroDirection;
}

} // namespace

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(u32 time, const core::vector3d<f32>& center, f32 radius,
	f32 speed, const core::vector3d<f32>& direction)
	: Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(time)
{
	init();
}

void CSceneNodeAnimatorFlyCircle::init()
{
	Direction.normalize();
	// The helper axis must not be parallel to the direction, or the cross product is zero. Its
	// length of 50 is lost in normalizing. Direction (0, 1, 0) gives V = (0, 0, -1) and U = (-1,
	// 0, 0).
	if (Direction.Y != 0.0f)
		VecV = Direction.crossProduct(core::vector3d<f32>(50.0f, 0.0f, 0.0f));
	else
		VecV = Direction.crossProduct(core::vector3d<f32>(0.0f, 50.0f, 0.0f));
	VecV.normalize();
	VecU = Direction.crossProduct(VecV);
	VecU.normalize();
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	const f32 t = static_cast<f32>(timeMs - StartTime) * Speed;
	node->setPosition(Center + (VecU * std::cos(t) + VecV * std::sin(t)) * Radius);
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Center", Center);
	out->addFloat("Radius", Radius);
	out->addFloat("Speed", Speed);
	out->addVector3d("Direction", Direction);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Center = in->getVector3d("Center");
	Radius = in->getFloat("Radius");
	Speed = in->getFloat("Speed");
	Direction = in->getVector3d("Direction");
	StartTime = 0;
	// A zero direction spans no plane: both vectors would be zero and the node would stay at the
	// centre.
	if (flyCircleNearZero(Direction.X) && flyCircleNearZero(Direction.Y) && flyCircleNearZero(Direction.Z))
		Direction.set(0.0f, 1.0f, 0.0f);
	init();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyCircle::createClone()
{
	return new CSceneNodeAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

} // namespace scene
} // namespace pelune
