#ifndef PELUNE_CORE_DUAL_QUATERNION_H
#define PELUNE_CORE_DUAL_QUATERNION_H

#include "core/quaternion.h"

namespace pelune
{
namespace core
{

//! Rigid transform as a real part (rotation) and a dual part, each stored X, Y, Z, W.
class dual_quaternion
{
public:
	constexpr dual_quaternion() : Real(0.0f, 0.0f, 0.0f, 1.0f), Dual(0.0f, 0.0f, 0.0f, 0.0f) {}
	constexpr dual_quaternion(const quaternion& real, const quaternion& dual) : Real(real), Dual(dual) {}

	constexpr bool operator==(const dual_quaternion& o) const { return Real == o.Real && Dual == o.Dual; }
	constexpr bool operator!=(const dual_quaternion& o) const { return !(*this == o); }

	quaternion Real;
	quaternion Dual;
};

static_assert(sizeof(dual_quaternion) == 32, "two quaternions, real part first");

} // namespace core
} // namespace pelune

#endif
