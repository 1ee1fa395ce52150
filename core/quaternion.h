#ifndef PELUNE_CORE_QUATERNION_H
#define PELUNE_CORE_QUATERNION_H

#include <cmath>

#include "core/CMatrix4.h"
#include "core/Types.h"
#include "core/coreMath.h"
#include "core/vector3d.h"

namespace pelune
{
namespace core
{

//! Rotation X, Y, Z, W; W is the scalar part.
class quaternion
{
public:
	constexpr quaternion() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
	constexpr quaternion(f32 x, f32 y, f32 z, f32 w) : X(x), Y(y), Z(z), W(w) {}

	//! From Euler angles in radians about X, Y and Z.
	quaternion(f32 x, f32 y, f32 z) { set(x, y, z); }
	explicit quaternion(const vector3d<f32>& euler) { set(euler.X, euler.Y, euler.Z); }

	//! The rotation of m (its upper 3x3 part).
	explicit quaternion(const CMatrix4<f32>& m)
	{
		const f32* M = m.pointer();
		const f32 t = M[0] + M[5] + M[10];
		if (t > 0.0f)
		{
			const f32 s = std::sqrt(t + 1.0f);
			W = s / 2.0f;
			const f32 f = 0.5f / s;
			X = f * (M[9] - M[6]);
			Y = f * (M[2] - M[8]);
			Z = f * (M[4] - M[1]);
		}
		else if (M[0] > M[5] && M[0] > M[10])
		{
			const f32 s = std::sqrt(M[0] + 1.0f - M[5] - M[10]);
			X = s / 2.0f;
			const f32 f = 0.5f / s;
			Y = f * (M[1] + M[4]);
			Z = f * (M[8] + M[2]);
			W = f * (M[9] - M[6]);
		}
		else if (M[5] > M[10])
		{
			const f32 s = std::sqrt(M[5] + 1.0f - M[0] - M[10]);
			Y = s / 2.0f;
			const f32 f = 0.5f / s;
			X = f * (M[1] + M[4]);
			Z = f * (M[6] + M[9]);
			W = f * (M[2] - M[8]);
		}
		else
		{
			const f32 s = std::sqrt(M[10] + 1.0f - M[0] - M[5]);
			Z = s / 2.0f;
			const f32 f = 0.5f / s;
			X = f * (M[2] + M[8]);
			Y = f * (M[6] + M[9]);
			W = f * (M[4] - M[1]);
		}
		normalize();
	}

	constexpr bool operator==(const quaternion& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
	constexpr bool operator!=(const quaternion& o) const { return !(*this == o); }

	quaternion& set(f32 x, f32 y, f32 z, f32 w)
	{
		X = x;
		Y = y;
		Z = z;
		W = w;
		return *this;
	}

	//! From Euler angles in radians (half-angle sines and cosines), normalised.
	quaternion& set(f32 x, f32 y, f32 z)
	{
		const f64 sr = std::sin(x * 0.5), cr = std::cos(x * 0.5);
		const f64 sp = std::sin(y * 0.5), cp = std::cos(y * 0.5);
		const f64 sy = std::sin(z * 0.5), cy = std::cos(z * 0.5);
		const f64 cpcy = cp * cy, spcy = sp * cy, cpsy = cp * sy, spsy = sp * sy;
		X = static_cast<f32>(sr * cpcy - cr * spsy);
		Y = static_cast<f32>(cr * spcy + sr * cpsy);
		Z = static_cast<f32>(cr * cpsy - sr * spcy);
		W = static_cast<f32>(cr * cpcy + sr * spsy);
		return normalize();
	}

	quaternion& makeIdentity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }

	constexpr f32 dotProduct(const quaternion& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }

	//! Divides by the length unless the squared length is exactly 1 (or 0).
	quaternion& normalize()
	{
		const f32 n = X * X + Y * Y + Z * Z + W * W;
		if (n == 1.0f || n == 0.0f)
			return *this;
		const f32 len = std::sqrt(n);
		X /= len;
		Y /= len;
		Z /= len;
		W /= len;
		return *this;
	}

	//! v + 2W·c + 2·(c × u) with u = (X, Y, Z) and c = v × u.
	vector3d<f32> operator*(const vector3d<f32>& v) const
	{
		const vector3d<f32> u(X, Y, Z);
		const vector3d<f32> c = v.crossProduct(u);
		const vector3d<f32> e = c.crossProduct(u);
		return v + c * (2.0f * W) + e * 2.0f;
	}

	//! W = cos(a/2), (X, Y, Z) = axis·sin(a/2); the axis is taken as given.
	quaternion& fromAngleAxis(f32 radians, const vector3d<f32>& axis)
	{
		const f32 half = 0.5f * radians;
		const f32 s = std::sin(half);
		W = std::cos(half);
		X = s * axis.X;
		Y = s * axis.Y;
		Z = s * axis.Z;
		return *this;
	}

	//! The shortest rotation that turns direction from into direction to.
	quaternion& rotationFromTo(const vector3d<f32>& from, const vector3d<f32>& to)
	{
		vector3d<f32> a = from;
		vector3d<f32> b = to;
		a.normalize();
		b.normalize();
		const f32 d = a.dotProduct(b);
		if (d >= 1.0f)
			return makeIdentity();
		if (d <= -1.0f)
		{
			vector3d<f32> axis = from.crossProduct(vector3d<f32>(1.0f, 0.0f, 0.0f));
			if (axis.getLength() == 0.0f)
				axis = from.crossProduct(vector3d<f32>(0.0f, 1.0f, 0.0f));
			axis.normalize();
			const f32 h = PI / 2.0f;
			const f32 s = std::sin(h);
			return set(axis.X * s, axis.Y * s, axis.Z * s, std::cos(h));
		}
		const f32 s = std::sqrt((1.0f + d) * 2.0f);
		const vector3d<f32> c = a.crossProduct(b) / s;
		return set(c.X, c.Y, c.Z, s / 2.0f);
	}

	//! Rotations about X, Y and Z in degrees, each in [0, 360).
	void toEulerDegree(vector3d<f32>& out) const
	{
		const f32 r0 = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
		const f32 r1 = 2.0f * X * Y + 2.0f * Z * W;
		const f32 r2 = 2.0f * X * Z - 2.0f * Y * W;
		const f32 r4 = 2.0f * X * Y - 2.0f * Z * W;
		const f32 r5 = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
		const f32 r6 = 2.0f * X * W + 2.0f * Y * Z;
		const f32 r10 = 1.0f - 2.0f * Y * Y - 2.0f * X * X;

		// Rounding can push |r2| just past 1 for a unit quaternion; asin would give NaN.
		const f32 sy = r2 > 1.0f ? 1.0f : (r2 < -1.0f ? -1.0f : r2);
		const f64 y = static_cast<f64>(-std::asin(sy));
		const f64 c = std::cos(y);
		f64 x;
		f64 z;
		if (std::fabs(c) <= 1e-08)
		{
			x = 0.0;
			z = std::atan2(static_cast<f64>(-r4), static_cast<f64>(r5));
		}
		else
		{
			x = std::atan2(r6 / c, r10 / c);
			z = std::atan2(r1 / c, r0 / c);
		}
		out.X = static_cast<f32>(toPositiveDegrees(x));
		out.Y = static_cast<f32>(toPositiveDegrees(y));
		out.Z = static_cast<f32>(toPositiveDegrees(z));
	}

	f32 X;
	f32 Y;
	f32 Z;
	f32 W;

private:
	static f64 toPositiveDegrees(f64 radians)
	{
		const f64 d = radians * RADTODEG64;
		return d < 0.0 ? d + 360.0 : d;
	}
};

static_assert(sizeof(quaternion) == 16, "four floats X, Y, Z, W");

} // namespace core
} // namespace pelune

#endif
