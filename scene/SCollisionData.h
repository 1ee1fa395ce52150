#ifndef PELUNE_SCENE_SCOLLISIONDATA_H
#define PELUNE_SCENE_SCOLLISIONDATA_H

#include "core/Types.h"
#include "core/triangle3d.h"
#include "core/vector3d.h"

namespace pelune
{
namespace scene
{

class ITriangleSelector;

//! One ellipsoid movement. The step fields are in ellipsoid space: world space divided
//! component-wise by the radius, where the ellipsoid is a unit sphere.
struct SCollisionData
{
	core::vector3d<f32> EllipsoidRadius;
	core::vector3d<f32> WorldVelocity;
	core::vector3d<f32> WorldPosition;
	core::vector3d<f32> Velocity;
	core::vector3d<f32> NormalizedVelocity;
	core::vector3d<f32> BasePoint;
	bool FoundCollision = false;
	//! Along the velocity to the nearest hit of the step.
	f32 NearestDistance = 0.0f;
	core::vector3d<f32> IntersectionPoint;
	core::triangle3d<f32> IntersectionTriangle;
	s32 TriangleHits = 0;
	//! How far the sphere stays off a surface, and the shortest slide that goes on.
	f32 SlidingSpeed = 0.0f;
	ITriangleSelector* Selector = nullptr;
};

} // namespace scene
} // namespace pelune

#endif
