/*
 * Builds an attribute of four numbers and fills it through setColor; a single float is truncated
 * and applied as an integer colour.
 */
#include "core/io/CColorfAttribute.h"

#include "core/coreMath.h"
#include "core/io/AttributeMath.h"
#include "core/io/AttributeText.h"

namespace pelune
{
namespace io
{

CColorfAttribute::CColorfAttribute(const char* name, const video::SColorf& value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setColor(value);
}

void CColorfAttribute::setFloat(f32 floatValue) { setColorInt(core::truncateToInt(floatValue)); }

} // namespace io
} // namespace pelune
