#ifndef PELUNE_COLLADA_BUILDTEXTURETRANSFORM_H
#define PELUNE_COLLADA_BUILDTEXTURETRANSFORM_H

#include <cmath>

#include "core/CMatrix4.h"
#include "core/vector2d.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! The texture matrix that rotates a coordinate (u, v, 1) by r radians about the pivot,
//! then scales it about the origin and offsets it. Not flagged as the identity.
inline core::CMatrix4<f32> buildTextureTransform(f32 r, const core::vector2d<f32>& c, const core::vector2d<f32>& t,
												 const core::vector2d<f32>& s)
{
	const f32 cr = std::cos(r);
	const f32 sr = std::sin(r);
	core::CMatrix4<f32> m(core::EM4CONST_NOTHING);
	m[0] = s.X * cr;
	m[1] = s.Y * sr;
	m[4] = -(sr * s.X);
	m[5] = s.Y * cr;
	m[8] = t.X + (c.X - c.X * cr + sr * c.Y) * s.X;
	m[9] = t.Y + (c.Y - sr * c.X - c.Y * cr) * s.Y;
	m[10] = 1.0f;
	m[15] = 1.0f;
	return m;
}

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
