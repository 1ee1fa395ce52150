/*
 * Stores a quaternion as X, Y, Z, W and expands it into a rotation matrix on request.
 */
#include "core/attributes/CQuaternionAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CQuaternionAttribute::CQuaternionAttribute(const char* name, const core::quaternion& value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setQuaternion(value);
}

core::CMatrix4<f32> CQuaternionAttribute::getMatrix()
{
	const f32 X = f(0), Y = f(1), Z = f(2), W = f(3);
	core::CMatrix4<f32> m;
	// The formulas assume unit length: 0, 0, 1, 0 gives a diagonal of -1, -1, 1, a half turn about
	// Z, whereas 0, 0, 2, 0 gives -7 here.
	m[0] = 1.f - 2.f * Y * Y - 2.f * Z * Z;
	m[1] = 2.f * X * Y - 2.f * W * Z;
	m[2] = 2.f * X * Z + 2.f * W * Y;
	m[3] = 0.f;
	m[4] = 2.f * X * Y + 2.f * W * Z;
	m[5] = 1.f - 2.f * X * X - 2.f * Z * Z;
	m[6] = 2.f * Y * Z - 2.f * W * X;
	m[7] = 0.f;
	m[8] = 2.f * X * Z - 2.f * W * Y;
	m[9] = 2.f * Y * Z + 2.f * W * X;
	m[10] = 1.f - 2.f * X * X - 2.f * Y * Y;
	m[11] = 0.f;
	m[12] = m[13] = m[14] = 0.f;
	m[15] = 1.f;
	return m;
}

} // namespace io
} // namespace pelune
