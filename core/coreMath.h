#ifndef PELUNE_CORE_COREMATH_H
#define PELUNE_CORE_COREMATH_H

#include <climits>
#include <cmath>

#include "core/Types.h"

namespace pelune
{
namespace core
{

constexpr f32 PI = 3.14159265359f;
constexpr f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
constexpr f32 DEGTORAD = PI / 180.0f;
constexpr f32 RADTODEG = 180.0f / PI;
constexpr f64 DEGTORAD64 = PI64 / 180.0;
constexpr f64 RADTODEG64 = 180.0 / PI64;

constexpr f32 ROUNDING_ERROR_f32 = 0.000001f;
constexpr f64 ROUNDING_ERROR_f64 = 0.00000001;

template <class T>
constexpr const T& min_(const T& a, const T& b)
{
	return a < b ? a : b;
}

template <class T>
constexpr const T& max_(const T& a, const T& b)
{
	return a < b ? b : a;
}

template <class T>
constexpr T clamp(const T& value, const T& low, const T& high)
{
	return min_(max_(value, low), high);
}

inline bool equals(f32 a, f32 b, f32 tolerance = ROUNDING_ERROR_f32)
{
	return std::fabs(a - b) <= tolerance;
}

inline bool equals(f64 a, f64 b, f64 tolerance = ROUNDING_ERROR_f64)
{
	return std::fabs(a - b) <= tolerance;
}

//! Truncates toward zero, saturating at the s32 range; NaN gives 0.
inline s32 truncateToInt(f32 f)
{
	if (std::isnan(f))
		return 0;
	if (f >= 2147483647.f)
		return INT_MAX;
	if (f <= -2147483648.f)
		return INT_MIN;
	return static_cast<s32>(f);
}

//! One colour channel from a float component: the low byte of 255 * c truncated toward zero,
//! saturating at the u32 range (negative and NaN give 0).
inline u8 toColorChannel(f32 c)
{
	const f32 p = 255.0f * c;
	u32 v;
	if (!(p > 0.0f))
		v = 0;
	else if (p >= 4294967296.0f)
		v = 0xFFFFFFFFu;
	else
		v = static_cast<u32>(p);
	return static_cast<u8>(v & 0xFF);
}

} // namespace core
} // namespace pelune

#endif
