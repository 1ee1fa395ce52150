/*
 * Builds an attribute of four floats and presents them as four elements of a matrix.
 */
#include "core/attributes/CVector4DAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CVector4DAttribute::CVector4DAttribute(const char* name, const core::vector4d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setVector4d(value);
}

core::CMatrix4<f32> CVector4DAttribute::getMatrix()
{
	core::CMatrix4<f32> m;
	m[12] = f(0);
	m[13] = f(1);
	m[14] = f(2);
	// W replaces the identity's 1 here, so only W = 1 leaves a plain translation.
	m[15] = f(3);
	return m;
}

} // namespace io
} // namespace pelune
