/*
 * Holds an enumeration as text beside its list of literals, and works out the index by search on
 * each getInt.
 */
#include "core/attributes/CEnumAttribute.h"

#include <strings.h>

#include "core/StringConversions.h"
#include "core/attributes/AttributeText.h"
#include "core/coreMath.h"

namespace pelune
{
namespace io
{

CEnumAttribute::CEnumAttribute(const char* name, const char* value, const char* const* literals, bool readOnly)
	: IAttribute(name, readOnly)
{
	setEnum(value, literals);
}

s32 CEnumAttribute::getInt()
{
	// The first match wins, so literals appended twice do not change an index: with "none", "box"
	// the value "BOX" gives 1.
	for (std::size_t i = 0; i < EnumLiterals.size(); ++i)
		if (strcasecmp(EnumLiterals[i].c_str(), Value.c_str()) == 0)
			return static_cast<s32>(i);
	return -1;
}

core::stringw CEnumAttribute::getStringW() { return core::stringc2stringw(Value); }

void CEnumAttribute::setInt(s32 intValue)
{
	// The sign test comes first because a negative index would turn into a huge std::size_t.
	if (intValue >= 0 && static_cast<std::size_t>(intValue) < EnumLiterals.size())
		Value = EnumLiterals[intValue];
	else
		Value.clear();
}

void CEnumAttribute::setFloat(f32 floatValue) { setInt(core::truncateToInt(floatValue)); }

void CEnumAttribute::setString(const char* text) { Value = text ? text : ""; }

void CEnumAttribute::setEnum(const char* enumValue, const char* const* enumerationLiterals)
{
	// A null list keeps the literals already held.
	if (enumerationLiterals)
		for (const char* const* l = enumerationLiterals; *l; ++l)
			EnumLiterals.push_back(*l);
	setString(enumValue);
}

} // namespace io
} // namespace pelune
