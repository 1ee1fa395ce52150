/*
 * Turns a camera into six planes and a bounding box and tests boxes against them. Build sets the
 * planes first, since the far corners of its bounding box are intersections of them, and Sees
 * reads both. Plane normals point outward, so a positive distance means outside.
 */
#include "game/world/PotalFrustum.h"

#include "core/CMatrix4.h"

using namespace pelune;
using core::vector3df;
using scene::SViewFrustum;

namespace PotalFrustum
{

namespace
{

// Flips the plane while normalising it, because the sums Build passes are positive inside: (0, 0,
// 2, 4) becomes normal (0, 0, -1) and D -2. A zero normal yields an all-zero plane, which rejects
// nothing in Sees.
core::plane3df potalPlane(float a, float b, float c, float d)
{
	core::plane3df p;
	p.Normal = vector3df(a, b, c);
	p.D = d;
	const float length = p.Normal.getLength();
	const float scale = length != 0.0f ? -1.0f / length : 0.0f;
	p.Normal *= scale;
	p.D *= scale;
	return p;
}

// The world origin stands in when the three planes share no single point.
vector3df potalFarCorner(const SViewFrustum& f, SViewFrustum::E_PLANE a, SViewFrustum::E_PLANE b)
{
	vector3df p(0.0f, 0.0f, 0.0f);
	if (!f.Planes[SViewFrustum::VF_FAR_PLANE].getIntersectionWithPlanes(f.Planes[a], f.Planes[b], p))
		p = vector3df(0.0f, 0.0f, 0.0f);
	return p;
}

} // namespace

void Build(SViewFrustum& out, const vector3df& eye, const vector3df& dir, float fov, float aspect, float nearDistance,
           float farDistance)
{
	const core::CMatrix4<f32> view = core::buildCameraLookAtMatrix(eye, eye + dir * 1000.0f, vector3df(0, 0, 1));
	const core::CMatrix4<f32> projection =
		core::buildProjectionMatrixPerspectiveFov(fov, aspect, nearDistance, farDistance);
	const core::CMatrix4<f32> m = projection * view;
	out.CameraPosition = eye;
	// A point is inside while x and y lie in -w..w and z in 0..w; the terms at 3, 7, 11 and 15
	// give w, so far is w - z and near is z alone.
	out.Planes[SViewFrustum::VF_FAR_PLANE] = potalPlane(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
	out.Planes[SViewFrustum::VF_NEAR_PLANE] = potalPlane(m[2], m[6], m[10], m[14]);
	out.Planes[SViewFrustum::VF_LEFT_PLANE] = potalPlane(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
	out.Planes[SViewFrustum::VF_RIGHT_PLANE] = potalPlane(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
	out.Planes[SViewFrustum::VF_BOTTOM_PLANE] = potalPlane(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
	out.Planes[SViewFrustum::VF_TOP_PLANE] = potalPlane(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);
	out.BoundingBox.reset(eye);
	out.BoundingBox.addInternalPoint(potalFarCorner(out, SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_LEFT_PLANE));
	out.BoundingBox.addInternalPoint(potalFarCorner(out, SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_RIGHT_PLANE));
	out.BoundingBox.addInternalPoint(potalFarCorner(out, SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_LEFT_PLANE));
	out.BoundingBox.addInternalPoint(potalFarCorner(out, SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_RIGHT_PLANE));
}

bool Sees(const SViewFrustum& f, const core::aabbox3df& box)
{
	const core::aabbox3df& fb = f.BoundingBox;
	if (fb.MinEdge.X > box.MaxEdge.X || fb.MaxEdge.X < box.MinEdge.X || fb.MinEdge.Y > box.MaxEdge.Y ||
	    fb.MaxEdge.Y < box.MinEdge.Y || fb.MinEdge.Z > box.MaxEdge.Z || fb.MaxEdge.Z < box.MinEdge.Z)
		return false;
	for (u32 i = 0; i < SViewFrustum::VF_PLANE_COUNT; ++i)
	{
		const core::plane3df& p = f.Planes[i];
		// If the corner least far along the outward normal is outside, the whole box is: normal
		// (1, 0, 0), D -10 and a box from X 12 to 15 give 12 - 10 = 2, so it is rejected.
		const vector3df corner(p.Normal.X >= 0.0f ? box.MinEdge.X : box.MaxEdge.X,
		                       p.Normal.Y >= 0.0f ? box.MinEdge.Y : box.MaxEdge.Y,
		                       p.Normal.Z >= 0.0f ? box.MinEdge.Z : box.MaxEdge.Z);
		if (p.Normal.dotProduct(corner) + p.D > 0.0f)
			return false;
	}
	return true;
}

} // namespace PotalFrustum
