/*
 * Builds the attribute from a point: the base zeroes two integers, then setPosition fills them in.
 */
#include "core/attributes/CPosition2DAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CPosition2DAttribute::CPosition2DAttribute(const char* name, const core::position2d<s32>& value, bool readOnly)
	: CNumbersAttribute(name, 2, false, readOnly)
{
	setPosition(value);
}

} // namespace io
} // namespace pelune
