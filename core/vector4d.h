/*
 * Provides four-component arithmetic in which W is treated exactly like X, Y and Z, in sums,
 * products, lengths and equality alike. Nothing here divides by W, so code that uses it as a
 * homogeneous coordinate has to do that step itself. The compound operators and set change the
 * vector in place and return it.
 */
#ifndef PELUNE_CORE_VECTOR4D_H
#define PELUNE_CORE_VECTOR4D_H

#include <cmath>

#include "core/Types.h"

namespace pelune
{
namespace core
{

//! Four components X, Y, Z, W stored contiguously.
template <class T>
class vector4d
{
public:
	constexpr vector4d() : X(0), Y(0), Z(0), W(0) {}
	constexpr vector4d(T x, T y, T z, T w) : X(x), Y(y), Z(z), W(w) {}
	// Fills W as well: vector4d(1) has a squared length of 4, not 3.
	constexpr explicit vector4d(T n) : X(n), Y(n), Z(n), W(n) {}

	constexpr vector4d operator-() const { return vector4d(-X, -Y, -Z, -W); }
	constexpr vector4d operator+(const vector4d& o) const { return vector4d(X + o.X, Y + o.Y, Z + o.Z, W + o.W); }
	constexpr vector4d operator-(const vector4d& o) const { return vector4d(X - o.X, Y - o.Y, Z - o.Z, W - o.W); }
	constexpr vector4d operator*(const vector4d& o) const { return vector4d(X * o.X, Y * o.Y, Z * o.Z, W * o.W); }
	constexpr vector4d operator*(T v) const { return vector4d(X * v, Y * v, Z * v, W * v); }
	// Integer T drops the fraction and needs a non-zero v.
	constexpr vector4d operator/(T v) const { return vector4d(X / v, Y / v, Z / v, W / v); }
	vector4d& operator+=(const vector4d& o) { X += o.X; Y += o.Y; Z += o.Z; W += o.W; return *this; }
	vector4d& operator-=(const vector4d& o) { X -= o.X; Y -= o.Y; Z -= o.Z; W -= o.W; return *this; }
	vector4d& operator*=(T v) { X *= v; Y *= v; Z *= v; W *= v; return *this; }

	// W counts too, so (1, 2, 3, 0) and (1, 2, 3, 1) are different.
	constexpr bool operator==(const vector4d& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
	constexpr bool operator!=(const vector4d& o) const { return !(*this == o); }

	vector4d& set(T x, T y, T z, T w) { X = x; Y = y; Z = z; W = w; return *this; }

	// A zero W in either operand reduces this to the three-component product.
	constexpr T dotProduct(const vector4d& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }
	constexpr T getLengthSQ() const { return X * X + Y * Y + Z * Z + W * W; }
	// Cut to T: with s32, (1, 1, 1, 0) gives 1.
	T getLength() const { return static_cast<T>(std::sqrt(getLengthSQ())); }

	T X;
	T Y;
	T Z;
	T W;
};

typedef vector4d<f32> vector4df;
typedef vector4d<s32> vector4di;

} // namespace core
} // namespace pelune

#endif
