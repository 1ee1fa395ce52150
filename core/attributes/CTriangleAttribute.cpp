/*
 * Stores a triangle as nine floats, three per corner, and works out its plane from them on
 * request.
 */
#include "core/attributes/CTriangleAttribute.h"

#include <cmath>

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CTriangleAttribute::CTriangleAttribute(const char* name, const core::triangle3d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 9, true, readOnly)
{
	setTriangle(value);
}

core::plane3d<f32> CTriangleAttribute::getPlane()
{
	const core::vector3d<f32> a(f(0), f(1), f(2)), b(f(3), f(4), f(5)), c(f(6), f(7), f(8));
	// Cross product of (c - a) and (b - a): corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1), so
	// swapping b and c flips the normal.
	core::vector3d<f32> normal((b.Z - a.Z) * (c.Y - a.Y) - (b.Y - a.Y) * (c.Z - a.Z),
		(b.X - a.X) * (c.Z - a.Z) - (b.Z - a.Z) * (c.X - a.X), (b.Y - a.Y) * (c.X - a.X) - (b.X - a.X) * (c.Y - a.Y));
	const f32 lengthSQ = normal.X * normal.X + normal.Y * normal.Y + normal.Z * normal.Z;
	// Corners on one line give a zero normal, and dividing by its length would give NaN.
	if (lengthSQ != 0.f)
	{
		const f32 length = std::sqrt(lengthSQ);
		normal = core::vector3d<f32>(normal.X / length, normal.Y / length, normal.Z / length);
	}
	// Chosen so that corner a satisfies normal * p + D = 0.
	return core::plane3d<f32>(normal, -(normal.X * a.X + normal.Y * a.Y + normal.Z * a.Z));
}

} // namespace io
} // namespace pelune
