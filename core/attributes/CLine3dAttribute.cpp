/*
 * Builds the attribute from a line: the base zeroes six floats, then setLine3d fills them.
 */
#include "core/attributes/CLine3dAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CLine3dAttribute::CLine3dAttribute(const char* name, const core::line3d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 6, true, readOnly)
{
	setLine3d(value);
}

} // namespace io
} // namespace pelune
