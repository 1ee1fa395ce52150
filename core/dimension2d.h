/*
 * Holds a width and height pair and applies arithmetic to both alike. The plain operators return a
 * new pair, while set and the compound ones change the object and return it, so calls can be
 * chained.
 */
#ifndef PELUNE_CORE_DIMENSION2D_H
#define PELUNE_CORE_DIMENSION2D_H

#include "core/Types.h"

namespace pelune
{
namespace core
{

//! Width, then Height.
template <class T>
class dimension2d
{
public:
	constexpr dimension2d() : Width(0), Height(0) {}
	constexpr dimension2d(T width, T height) : Width(width), Height(height) {}

	template <class U>
	constexpr explicit dimension2d(const dimension2d<U>& o)
		: Width(static_cast<T>(o.Width)), Height(static_cast<T>(o.Height))
	{
	}

	constexpr bool operator==(const dimension2d& o) const { return Width == o.Width && Height == o.Height; }
	constexpr bool operator!=(const dimension2d& o) const { return !(*this == o); }

	dimension2d& set(T width, T height) { Width = width; Height = height; return *this; }

	constexpr dimension2d operator*(T v) const { return dimension2d(Width * v, Height * v); }
	// Integer types truncate, so 5 / 2 gives 2, and v must not be 0 for them.
	constexpr dimension2d operator/(T v) const { return dimension2d(Width / v, Height / v); }
	constexpr dimension2d operator+(const dimension2d& o) const { return dimension2d(Width + o.Width, Height + o.Height); }
	dimension2d& operator*=(T v) { Width *= v; Height *= v; return *this; }
	dimension2d& operator/=(T v) { Width /= v; Height /= v; return *this; }

	// Computed in T: with u32, 65536 by 65536 wraps to 0, so large sizes need a wider type first.
	constexpr T getArea() const { return Width * Height; }

	T Width;
	T Height;
};

typedef dimension2d<f32> dimension2df;
typedef dimension2d<u32> dimension2du;
typedef dimension2d<s32> dimension2di;

} // namespace core
} // namespace pelune

#endif
