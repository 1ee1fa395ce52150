#ifndef SWFRT_BASE_FINITE_H
#define SWFRT_BASE_FINITE_H

#include <cmath>

namespace swfrt
{

//! Geometry keeps no infinities or NaNs: they would spread through every later transform.
inline float finite_or_zero(float v)
{
	return std::isfinite(v) ? v : 0.0f;
}

} // namespace swfrt

#endif
