/*
 * Builds the attribute from a plane: the base zeroes four floats, then setPlane fills them.
 */
#include "core/attributes/CPlaneAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CPlaneAttribute::CPlaneAttribute(const char* name, const core::plane3d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setPlane(value);
}

} // namespace io
} // namespace pelune
