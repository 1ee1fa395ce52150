#ifndef PELUNE_SCENE_SVIEWFRUSTUM_H
#define PELUNE_SCENE_SVIEWFRUSTUM_H

#include <initializer_list>

#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/plane3d.h"
#include "core/vector3d.h"

namespace pelune
{
namespace scene
{

//! What a camera sees: six planes whose unit normals point out of the volume (a point p is
//! inside when Normal·p + D <= 0 for all six), a box around the camera position and the far
//! corners, and the camera's matrices.
struct SViewFrustum
{
	enum E_PLANE
	{
		VF_FAR_PLANE = 0,
		VF_NEAR_PLANE,
		VF_LEFT_PLANE,
		VF_RIGHT_PLANE,
		VF_BOTTOM_PLANE,
		VF_TOP_PLANE,
		VF_PLANE_COUNT
	};

	enum E_MATRIX
	{
		EM_VIEW = 0,
		//! Not written by the camera.
		EM_UNUSED_1 = 1,
		EM_PROJECTION = 2,
		//! Projection × view.
		EM_VIEW_PROJECTION = 3,
		EM_VIEW_INVERSE = 4,
		//! Not written by the camera.
		EM_UNUSED_5 = 5,
		EM_COUNT
	};

	SViewFrustum() : CameraPosition(0.0f, 0.0f, 0.0f)
	{
		for (u32 i = 0; i < VF_PLANE_COUNT; ++i)
			Planes[i] = core::plane3d<f32>(0.0f, 1.0f, 0.0f, -0.0f);
	}

	//! The box overlaps BoundingBox (limits included) and, for the left, right and far planes
	//! in that order, its corner nearest to the inside lies inside the plane.
	bool intersects3(const core::aabbox3d<f32>& box) const
	{
		if (box.MinEdge.X > BoundingBox.MaxEdge.X || box.MaxEdge.X < BoundingBox.MinEdge.X ||
			box.MinEdge.Y > BoundingBox.MaxEdge.Y || box.MaxEdge.Y < BoundingBox.MinEdge.Y ||
			box.MinEdge.Z > BoundingBox.MaxEdge.Z || box.MaxEdge.Z < BoundingBox.MinEdge.Z)
			return false;
		for (E_PLANE plane : {VF_LEFT_PLANE, VF_RIGHT_PLANE, VF_FAR_PLANE})
		{
			const core::plane3d<f32>& p = Planes[plane];
			const core::vector3d<f32> corner(p.Normal.X < 0.0f ? box.MaxEdge.X : box.MinEdge.X,
				p.Normal.Y < 0.0f ? box.MaxEdge.Y : box.MinEdge.Y, p.Normal.Z < 0.0f ? box.MaxEdge.Z : box.MinEdge.Z);
			if (p.Normal.dotProduct(corner) + p.D > 0.0f)
				return false;
		}
		return true;
	}

	//! The camera's world position at the last recalculation.
	core::vector3d<f32> CameraPosition;
	core::plane3d<f32> Planes[VF_PLANE_COUNT];
	core::aabbox3d<f32> BoundingBox;
	core::CMatrix4<f32> Matrices[EM_COUNT];
};

} // namespace scene
} // namespace pelune

#endif
