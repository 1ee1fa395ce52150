#ifndef PELUNE_COLLADA_QUATERNIONMATH_H
#define PELUNE_COLLADA_QUATERNIONMATH_H

#include <cmath>

#include "core/quaternion.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

inline core::quaternion conjugate(const core::quaternion& q) { return core::quaternion(-q.X, -q.Y, -q.Z, q.W); }

//! The Hamilton product a (x) b.
inline core::quaternion hamilton(const core::quaternion& a, const core::quaternion& b)
{
	return core::quaternion(a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y, a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X,
							a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W, a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z);
}

//! Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc; nearly equal
//! rotations blend linearly and renormalise. Inputs are not normalised, t is not clamped.
inline core::quaternion slerp(core::quaternion q1, const core::quaternion& q2, f32 t)
{
	f32 d = q1.X * q2.X + q1.Y * q2.Y + q1.Z * q2.Z + q1.W * q2.W;
	if (d < 0.0f)
	{
		q1 = core::quaternion(-q1.X, -q1.Y, -q1.Z, -q1.W);
		d = -d;
	}
	f32 a;
	f32 b;
	if (1.0f - d >= 0.05f)
	{
		const f32 theta = std::acos(d);
		const f32 s = std::sin(theta);
		a = std::sin(theta * (1.0f - t)) / s;
		b = std::sin(theta * t) / s;
	}
	else
	{
		a = 1.0f - t;
		b = t;
	}
	core::quaternion r(q1.X * a + q2.X * b, q1.Y * a + q2.Y * b, q1.Z * a + q2.Z * b, q1.W * a + q2.W * b);
	if (1.0f - d < 0.05f)
	{
		const f32 l = r.X * r.X + r.Y * r.Y + r.Z * r.Z + r.W * r.W;
		if (l != 1.0f)
		{
			const f32 inv = 1.0f / std::sqrt(l);
			r = core::quaternion(r.X * inv, r.Y * inv, r.Z * inv, r.W * inv);
		}
	}
	return r;
}

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
