/*
 * Provides three-component arithmetic for points and directions, with dot and cross products,
 * lengths, normalisation and rotation in the coordinate planes. Operators work component by
 * component and leave their operands alone, while the compound forms, set, normalize and the
 * rotations modify the vector itself. The three public rotations differ just in the pair of
 * components they pass to rotatePlane, which writes the turned values back through references.
 */
#ifndef PELUNE_CORE_VECTOR3D_H
#define PELUNE_CORE_VECTOR3D_H

#include <cmath>

#include "core/Types.h"
#include "core/coreMath.h"

namespace pelune
{
namespace core
{

//! Three components X, Y, Z stored contiguously.
template <class T>
class vector3d
{
public:
	constexpr vector3d() : X(0), Y(0), Z(0) {}
	constexpr vector3d(T x, T y, T z) : X(x), Y(y), Z(z) {}
	constexpr explicit vector3d(T n) : X(n), Y(n), Z(n) {}

	constexpr vector3d operator-() const { return vector3d(-X, -Y, -Z); }
	constexpr vector3d operator+(const vector3d& o) const { return vector3d(X + o.X, Y + o.Y, Z + o.Z); }
	constexpr vector3d operator-(const vector3d& o) const { return vector3d(X - o.X, Y - o.Y, Z - o.Z); }
	constexpr vector3d operator*(const vector3d& o) const { return vector3d(X * o.X, Y * o.Y, Z * o.Z); }
	constexpr vector3d operator/(const vector3d& o) const { return vector3d(X / o.X, Y / o.Y, Z / o.Z); }
	constexpr vector3d operator*(T v) const { return vector3d(X * v, Y * v, Z * v); }
	constexpr vector3d operator/(T v) const { return vector3d(X / v, Y / v, Z / v); }

	vector3d& operator+=(const vector3d& o) { X += o.X; Y += o.Y; Z += o.Z; return *this; }
	vector3d& operator-=(const vector3d& o) { X -= o.X; Y -= o.Y; Z -= o.Z; return *this; }
	vector3d& operator*=(const vector3d& o) { X *= o.X; Y *= o.Y; Z *= o.Z; return *this; }
	vector3d& operator/=(const vector3d& o) { X /= o.X; Y /= o.Y; Z /= o.Z; return *this; }
	vector3d& operator*=(T v) { X *= v; Y *= v; Z *= v; return *this; }
	vector3d& operator/=(T v) { X /= v; Y /= v; Z /= v; return *this; }

	constexpr bool operator==(const vector3d& o) const { return X == o.X && Y == o.Y && Z == o.Z; }
	constexpr bool operator!=(const vector3d& o) const { return !(*this == o); }

	vector3d& set(T x, T y, T z) { X = x; Y = y; Z = z; return *this; }

	constexpr T dotProduct(const vector3d& o) const { return X * o.X + Y * o.Y + Z * o.Z; }

	constexpr vector3d crossProduct(const vector3d& p) const
	{
		// The result is perpendicular to both operands, and their order sets its sign: (1, 0, 0)
		// with (0, 1, 0) gives (0, 0, 1), and swapping them gives (0, 0, -1). Parallel vectors
		// give zero.
		return vector3d(Y * p.Z - Z * p.Y, Z * p.X - X * p.Z, X * p.Y - Y * p.X);
	}

	constexpr T getLengthSQ() const { return X * X + Y * Y + Z * Z; }
	T getLength() const { return static_cast<T>(std::sqrt(getLengthSQ())); }
	T getDistanceFrom(const vector3d& o) const { return (*this - o).getLength(); }
	// Saves the square root when distances are merely compared; the limit must then be squared
	// too.
	T getDistanceFromSQ(const vector3d& o) const { return (*this - o).getLengthSQ(); }

	//! Multiplies by 1 / sqrtf(length²); unchanged when that is 0.
	vector3d& normalize()
	{
		const f32 n = static_cast<f32>(X * X + Y * Y + Z * Z);
		// Besides the zero vector, a tiny one stops here once its squares underflow in f32, as
		// with components near 1e-30.
		if (n == 0)
			return *this;
		const f32 inv = 1.0f / std::sqrt(n);
		X = static_cast<T>(X * inv);
		Y = static_cast<T>(Y * inv);
		Z = static_cast<T>(Z * inv);
		return *this;
	}

	//! Turns about center in the XY plane (Z kept).
	void rotateXYBy(f64 degrees, const vector3d& center = vector3d())
	{
		// A positive angle turns +X toward +Y: 90 degrees takes (1, 0, 0) to about (0, 1, 0).
		rotatePlane(degrees, X, Y, center.X, center.Y);
	}

	//! Turns about center in the YZ plane (X kept).
	void rotateYZBy(f64 degrees, const vector3d& center = vector3d())
	{
		// A positive angle turns +Y toward +Z.
		rotatePlane(degrees, Y, Z, center.Y, center.Z);
	}

	//! Turns about center in the XZ plane (Y kept).
	void rotateXZBy(f64 degrees, const vector3d& center = vector3d())
	{
		// A positive angle turns +X toward +Z, which is the opposite of a right-handed turn about
		// +Y.
		rotatePlane(degrees, X, Z, center.X, center.Z);
	}

	T X;
	T Y;
	T Z;

private:
	// a and b refer to the vector's own components, but ca and cb are copies, so a vector may be
	// passed as its own center.
	static void rotatePlane(f64 degrees, T& a, T& b, T ca, T cb)
	{
		const f64 r = degrees * DEGTORAD64;
		const f32 c = static_cast<f32>(std::cos(r));
		const f32 s = static_cast<f32>(std::sin(r));
		// Both offsets are taken before a is overwritten, because the new b also depends on the
		// old a. Turning (3, 1) by 90 degrees about (1, 1) gives offsets (2, 0) and the result (1,
		// 3).
		const T da = a - ca;
		const T db = b - cb;
		a = static_cast<T>(c * da - s * db + ca);
		b = static_cast<T>(c * db + s * da + cb);
	}
};

template <class S, class T>
constexpr vector3d<T> operator*(S scalar, const vector3d<T>& v)
{
	// The scalar is converted to T first, so a fraction is lost with integer vectors.
	return v * static_cast<T>(scalar);
}

typedef vector3d<f32> vector3df;
typedef vector3d<s32> vector3di;

} // namespace core
} // namespace pelune

#endif
