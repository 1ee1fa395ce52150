/*
 * Converts the stored float to and from other forms: integers come from truncateToInt, wide text
 * from floatToString, and text is parsed by fast_atof.
 */
#include "core/io/CFloatAttribute.h"

#include "core/coreMath.h"
#include "core/io/AttributeText.h"
#include "core/io/StringConversions.h"
#include "core/io/fast_atof.h"

namespace pelune
{
namespace io
{

s32 CFloatAttribute::getInt() { return core::truncateToInt(Value); }

core::stringw CFloatAttribute::getStringW() { return core::stringc2stringw(detail::floatToString(Value)); }

void CFloatAttribute::setString(const char* text) { Value = core::fast_atof(text); }

} // namespace io
} // namespace pelune
