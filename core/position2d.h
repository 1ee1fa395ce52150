/*
 * Provides a point as a plain pair of coordinates with component-wise arithmetic. Operators on
 * another point shift by its coordinates, while those on a dimension2d shift by a size, which
 * leads from one corner of a box to the opposite one.
 */
#ifndef PELUNE_CORE_POSITION2D_H
#define PELUNE_CORE_POSITION2D_H

#include "core/Types.h"
#include "core/dimension2d.h"

namespace pelune
{
namespace core
{

//! A point X, Y on screen or in a 2D plane.
template <class T>
class position2d
{
public:
	constexpr position2d() : X(0), Y(0) {}
	constexpr position2d(T x, T y) : X(x), Y(y) {}

	// Exact comparison, with no tolerance for rounding when T is a float type.
	constexpr bool operator==(const position2d& o) const { return X == o.X && Y == o.Y; }
	constexpr bool operator!=(const position2d& o) const { return !(*this == o); }

	constexpr position2d operator-() const { return position2d(-X, -Y); }
	constexpr position2d operator+(const position2d& o) const { return position2d(X + o.X, Y + o.Y); }
	constexpr position2d operator-(const position2d& o) const { return position2d(X - o.X, Y - o.Y); }
	// An upper left corner (10, 20) plus a size of 30 by 40 gives (40, 60).
	constexpr position2d operator+(const dimension2d<T>& d) const { return position2d(X + d.Width, Y + d.Height); }
	constexpr position2d operator-(const dimension2d<T>& d) const { return position2d(X - d.Width, Y - d.Height); }
	position2d& operator+=(const position2d& o) { X += o.X; Y += o.Y; return *this; }
	position2d& operator-=(const position2d& o) { X -= o.X; Y -= o.Y; return *this; }

	position2d& set(T x, T y) { X = x; Y = y; return *this; }

	T X;
	T Y;
};

typedef position2d<f32> position2df;
typedef position2d<s32> position2di;

} // namespace core
} // namespace pelune

#endif
