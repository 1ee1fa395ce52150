/*
 * Builds an attribute of six numbers and fills it from the line through setLine3d.
 */
#include "core/io/CLine3dAttribute.h"

#include "core/io/AttributeMath.h"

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
