/*
 * Provides two-component arithmetic for a numeric T, with length and distance built on the squared
 * length. Operators work component by component, so the product of two vectors scales each axis
 * separately, while dotProduct gives the single sum. The compound operators, set and normalize
 * change the vector in place and return it, so calls can be chained.
 */
#ifndef PELUNE_CORE_VECTOR2D_H
#define PELUNE_CORE_VECTOR2D_H

#include <cmath>

#include "core/Types.h"

namespace pelune
{
namespace core
{

//! Two components X, Y stored contiguously.
template <class T>
class vector2d
{
public:
	constexpr vector2d() : X(0), Y(0) {}
	constexpr vector2d(T x, T y) : X(x), Y(y) {}
	// Being explicit, this keeps a plain number from silently turning into a vector in expressions
	// such as v + 1.
	constexpr explicit vector2d(T n) : X(n), Y(n) {}

	constexpr vector2d operator-() const { return vector2d(-X, -Y); }
	constexpr vector2d operator+(const vector2d& o) const { return vector2d(X + o.X, Y + o.Y); }
	constexpr vector2d operator-(const vector2d& o) const { return vector2d(X - o.X, Y - o.Y); }
	constexpr vector2d operator*(const vector2d& o) const { return vector2d(X * o.X, Y * o.Y); }
	constexpr vector2d operator/(const vector2d& o) const { return vector2d(X / o.X, Y / o.Y); }
	constexpr vector2d operator*(T v) const { return vector2d(X * v, Y * v); }
	// Integer T drops the fraction and needs a non-zero v.
	constexpr vector2d operator/(T v) const { return vector2d(X / v, Y / v); }

	vector2d& operator+=(const vector2d& o) { X += o.X; Y += o.Y; return *this; }
	vector2d& operator-=(const vector2d& o) { X -= o.X; Y -= o.Y; return *this; }
	vector2d& operator*=(const vector2d& o) { X *= o.X; Y *= o.Y; return *this; }
	vector2d& operator/=(const vector2d& o) { X /= o.X; Y /= o.Y; return *this; }
	vector2d& operator*=(T v) { X *= v; Y *= v; return *this; }
	vector2d& operator/=(T v) { X /= v; Y /= v; return *this; }

	// Exact comparison without a tolerance, so float results that differ by rounding are unequal.
	constexpr bool operator==(const vector2d& o) const { return X == o.X && Y == o.Y; }
	constexpr bool operator!=(const vector2d& o) const { return !(*this == o); }

	vector2d& set(T x, T y) { X = x; Y = y; return *this; }

	constexpr T dotProduct(const vector2d& o) const { return X * o.X + Y * o.Y; }
	constexpr T getLengthSQ() const { return X * X + Y * Y; }
	// The root is cut to T: with s32, (3, 4) gives 5 but (1, 1) gives 1.
	T getLength() const { return static_cast<T>(std::sqrt(getLengthSQ())); }
	T getDistanceFrom(const vector2d& o) const { return (*this - o).getLength(); }

	//! Unchanged when the length is 0.
	vector2d& normalize()
	{
		const f32 n = static_cast<f32>(X * X + Y * Y);
		if (n == 0)
			return *this;
		const f32 inv = 1.0f / std::sqrt(n);
		// Converting back to T suits floating-point vectors; with s32, (3, 4) scales to 0.6 and
		// 0.8 and is stored as (0, 0).
		X = static_cast<T>(X * inv);
		Y = static_cast<T>(Y * inv);
		return *this;
	}

	T X;
	T Y;
};

template <class S, class T>
constexpr vector2d<T> operator*(S scalar, const vector2d<T>& v)
{
	// The scalar is converted to T before multiplying, so 0.5f times a vector2di gives (0, 0).
	return v * static_cast<T>(scalar);
}

typedef vector2d<f32> vector2df;
typedef vector2d<s32> vector2di;

} // namespace core
} // namespace pelune

#endif
