/*
 * Builds the attribute from a matrix: the base zeroes sixteen floats, then setMatrix copies the
 * elements.
 */
#include "core/attributes/CMatrixAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CMatrixAttribute::CMatrixAttribute(const char* name, const core::CMatrix4<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 16, true, readOnly)
{
	setMatrix(value);
}

} // namespace io
} // namespace pelune
