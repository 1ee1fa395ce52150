/*
 * Holds text in either narrow or wide form, fixed by which constructor ran. IsStringW selects the
 * member that the text setters write and the text getters read, converting when the caller uses
 * the other width. Numbers are stored as text and parsed again on each read.
 */
#include "core/attributes/CStringAttribute.h"

#include <strings.h>

#include "core/StringConversions.h"
#include "core/attributes/AttributeText.h"
#include "core/fast_atof.h"

namespace pelune
{
namespace io
{

CStringAttribute::CStringAttribute(const char* name, const char* value, bool readOnly)
	: IAttribute(name, readOnly), IsStringW(false)
{
	// IsStringW is already set in the initialiser list, which setString relies on to pick the
	// member.
	setString(value);
}

CStringAttribute::CStringAttribute(const char* name, const wchar_t* value, bool readOnly)
	: IAttribute(name, readOnly), IsStringW(true)
{
	setString(value);
}

core::stringc CStringAttribute::getString() { return IsStringW ? core::stringw2stringc(ValueW) : Value; }

core::stringw CStringAttribute::getStringW() { return IsStringW ? ValueW : core::stringc2stringw(Value); }

s32 CStringAttribute::getInt() { return detail::textToInt(getString().c_str()); }

f32 CStringAttribute::getFloat() { return core::fast_atof(getString().c_str()); }

// Only the word "true" in any letter case counts, so "1" reads as false.
bool CStringAttribute::getBool() { return strcasecmp(getString().c_str(), "true") == 0; }

void CStringAttribute::setOwnWidth(const core::stringc& text)
{
	if (IsStringW)
		ValueW = core::stringc2stringw(text);
	else
		Value = text;
}

void CStringAttribute::setInt(s32 intValue) { setOwnWidth(detail::intToString(intValue)); }

void CStringAttribute::setFloat(f32 floatValue) { setOwnWidth(detail::floatToString(floatValue)); }

void CStringAttribute::setString(const char* text)
{
	if (IsStringW)
		ValueW = core::stringc2stringw(text);
	else
		Value = text ? text : "";
}

void CStringAttribute::setString(const wchar_t* text)
{
	if (IsStringW)
		ValueW = text ? text : L"";
	else
		Value = core::stringw2stringc(text);
}

void CStringAttribute::setBinary(const void* data, s32 size) { Value = detail::bytesToHex(data, size); }

void CStringAttribute::getBinary(void* out, s32 maxSize) { detail::hexToBytes(Value, out, maxSize); }

} // namespace io
} // namespace pelune
