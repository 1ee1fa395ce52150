/*
 * Builds an attribute of two floats: the base is sized first, then setVector2d fills it.
 */
#include "core/attributes/CVector2DAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CVector2DAttribute::CVector2DAttribute(const char* name, const core::vector2d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 2, true, readOnly)
{
	setVector2d(value);
}

} // namespace io
} // namespace pelune
