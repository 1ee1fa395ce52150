/*
 * Converts an integer attribute to wide text, and from text or from a float, whose fraction is
 * lost when it is stored.
 */
#include "core/attributes/CIntAttribute.h"

#include "core/StringConversions.h"
#include "core/attributes/AttributeText.h"
#include "core/coreMath.h"

namespace pelune
{
namespace io
{

core::stringw CIntAttribute::getStringW() { return core::stringc2stringw(detail::intToString(Value)); }

void CIntAttribute::setFloat(f32 floatValue) { Value = core::truncateToInt(floatValue); }

void CIntAttribute::setString(const char* text) { Value = detail::textToInt(text); }

} // namespace io
} // namespace pelune
