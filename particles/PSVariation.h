#ifndef PELUNE_PS_PSVARIATION_H
#define PELUNE_PS_PSVARIATION_H

#include <cmath>

#include "core/CMatrix4.h"
#include "core/vector3d.h"
#include "particles/PSRandom.h"

namespace pelune
{
namespace ps
{

//! Helpers the policy models share for their draws and turns.
struct PSVariation
{
	//! X + X * V * (r - 0.5), drawing only when X * V is not 0.
	static f32 relative(PSRandom& random, f32 x, f32 v)
	{
		return x * v != 0.0f ? x + x * v * (random.Randf() - 0.5f) : x;
	}
	//! V * (2r - 1): a value spread evenly over [-V, V] (always one draw).
	static f32 spread(PSRandom& random, f32 v) { return v * (2.0f * random.Randf() - 1.0f); }

	//! Zero stays zero.
	static core::vector3d<f32> normalised(core::vector3d<f32> v)
	{
		if (v.getLengthSQ() != 0.0f)
			v.normalize();
		return v;
	}

	//! Three draws minus one half each, normalised.
	static core::vector3d<f32> randomDirection(PSRandom& random)
	{
		const f32 x = random.Randf() - 0.5f;
		const f32 y = random.Randf() - 0.5f;
		const f32 z = random.Randf() - 0.5f;
		return normalised(core::vector3d<f32>(x, y, z));
	}

	//! Turns d about z, then x, then y by three angles drawn over spanDegrees.
	static core::vector3d<f32> turnRandomly(PSRandom& random, core::vector3d<f32> d, f32 spanDegrees)
	{
		f64 s[3], c[3];
		for (int i = 0; i < 3; ++i)
		{
			const f64 a = (-spanDegrees * 0.5f + spanDegrees * random.Randf()) * 0.017453292519943295;
			s[i] = std::sin(a);
			c[i] = std::cos(a);
		}
		f32 x = static_cast<f32>(d.X * c[0] - d.Y * s[0]);
		f32 y = static_cast<f32>(d.X * s[0] + d.Y * c[0]);
		f32 z = d.Z;
		const f32 y2 = static_cast<f32>(y * c[1] - z * s[1]);
		z = static_cast<f32>(y * s[1] + z * c[1]);
		y = y2;
		const f32 x2 = static_cast<f32>(x * c[2] - z * s[2]);
		z = static_cast<f32>(x * s[2] + z * c[2]);
		x = x2;
		return core::vector3d<f32>(x, y, z);
	}

	//! The rotation and scale part of m applied to v.
	static core::vector3d<f32> linear(const core::CMatrix4<f32>& m, const core::vector3d<f32>& v)
	{
		return core::vector3d<f32>(m[0] * v.X + m[4] * v.Y + m[8] * v.Z, m[1] * v.X + m[5] * v.Y + m[9] * v.Z,
			m[2] * v.X + m[6] * v.Y + m[10] * v.Z);
	}
};

} // namespace ps
} // namespace pelune

#endif
