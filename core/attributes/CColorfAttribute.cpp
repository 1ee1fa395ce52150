/*
 * Fills a colour attribute of four floats, and setFloat truncates a number to an integer that
 * setColorInt unpacks: 65535 becomes opaque red.
 */
#include "core/attributes/CColorfAttribute.h"

#include "core/attributes/AttributeMath.h"
#include "core/attributes/AttributeText.h"
#include "core/coreMath.h"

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
