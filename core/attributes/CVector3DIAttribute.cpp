/*
 * Builds an attribute of three integers: false asks the base for integers, then setVector3di fills
 * it.
 */
#include "core/attributes/CVector3DIAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CVector3DIAttribute::CVector3DIAttribute(const char* name, const core::vector3d<s32>& value, bool readOnly)
	: CNumbersAttribute(name, 3, false, readOnly)
{
	setVector3di(value);
}

} // namespace io
} // namespace pelune
