/*
 * Builds an attribute of three floats and presents them as a translation matrix.
 */
#include "core/attributes/CVector3DAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CVector3DAttribute::CVector3DAttribute(const char* name, const core::vector3d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 3, true, readOnly)
{
	setVector3d(value);
}

core::CMatrix4<f32> CVector3DAttribute::getMatrix()
{
	core::CMatrix4<f32> m;
	// Elements 12 to 14 hold the translation; the others keep their identity values.
	m[12] = f(0);
	m[13] = f(1);
	m[14] = f(2);
	return m;
}

} // namespace io
} // namespace pelune
