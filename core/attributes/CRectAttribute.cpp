/*
 * Builds the attribute from a rectangle: the base zeroes four integers, then setRect fills them.
 */
#include "core/attributes/CRectAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CRectAttribute::CRectAttribute(const char* name, const core::rect<s32>& value, bool readOnly)
	: CNumbersAttribute(name, 4, false, readOnly)
{
	setRect(value);
}

} // namespace io
} // namespace pelune
