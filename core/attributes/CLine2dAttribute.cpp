/*
 * Builds the attribute from a line: the base zeroes four floats, then setLine2d fills them.
 */
#include "core/attributes/CLine2dAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CLine2dAttribute::CLine2dAttribute(const char* name, const core::line2d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setLine2d(value);
}

} // namespace io
} // namespace pelune
