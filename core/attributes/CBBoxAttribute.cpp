/*
 * Builds a box attribute by reserving six float components, then filling them from the given box.
 */
#include "core/attributes/CBBoxAttribute.h"

#include "core/attributes/AttributeMath.h"

namespace pelune
{
namespace io
{

CBBoxAttribute::CBBoxAttribute(const char* name, const core::aabbox3d<f32>& value, bool readOnly)
	: CNumbersAttribute(name, 6, true, readOnly)
{
	setBBox(value);
}

} // namespace io
} // namespace pelune
