/*
 * Converts a float attribute to an integer by truncation and to and from text, with the wide
 * string widened from the narrow one.
 */
#include "core/attributes/CFloatAttribute.h"

#include "core/StringConversions.h"
#include "core/attributes/AttributeText.h"
#include "core/coreMath.h"
#include "core/fast_atof.h"

namespace pelune
{
namespace io
{

s32 CFloatAttribute::getInt() { return core::truncateToInt(Value); }

core::stringw CFloatAttribute::getStringW() { return core::stringc2stringw(detail::floatToString(Value)); }

void CFloatAttribute::setString(const char* text) { Value = core::fast_atof(text); }

} // namespace io
} // namespace pelune
