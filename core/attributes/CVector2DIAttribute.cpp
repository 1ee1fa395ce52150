/*
 * Builds an attribute of two integers: false asks the base for integers, then setVector2di fills
 * it.
 */
#include "core/attributes/CVector2DIAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CVector2DIAttribute::CVector2DIAttribute(const char* name, const core::vector2d<s32>& value, bool readOnly)
	: CNumbersAttribute(name, 2, false, readOnly)
{
	setVector2di(value);
}

} // namespace io
} // namespace pelune
