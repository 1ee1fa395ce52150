/*
 * Builds an attribute of four integers: false asks the base for integers, then setVector4di fills
 * it.
 */
#include "core/attributes/CVector4DIAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CVector4DIAttribute::CVector4DIAttribute(const char* name, const core::vector4d<s32>& value, bool readOnly)
	: CNumbersAttribute(name, 4, false, readOnly)
{
	setVector4di(value);
}

} // namespace io
} // namespace pelune
