#ifndef PELUNE_IO_CENUMATTRIBUTE_H
#define PELUNE_IO_CENUMATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! A literal text with a list of literals; the text need not be one of them.
class CEnumAttribute : public IAttribute
{
public:
	CEnumAttribute(const char* name, const char* value, const char* const* literals, bool readOnly);

	//! Index of the first literal equal to the value ignoring case; -1 when none.
	s32 getInt() override;
	f32 getFloat() override { return static_cast<f32>(getInt()); }
	bool getBool() override { return getInt() != 0; }
	core::stringc getString() override { return Value; }
	core::stringw getStringW() override;
	const char* getEnum() override { return Value.c_str(); }
	//! Literal intValue, or "" outside the list.
	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	void setString(const char* text) override;
	using IAttribute::setString;
	//! Appends the null-terminated literals (the list is not emptied), then sets the text.
	void setEnum(const char* enumValue, const char* const* enumerationLiterals) override;

	const core::array_stringc& getLiterals() const { return EnumLiterals; }

	E_ATTRIBUTE_KIND getType() const override { return EAK_ENUM; }
	const wchar_t* getTypeString() const override { return L"enum"; }

private:
	core::stringc Value;
	core::array_stringc EnumLiterals;
};

} // namespace io
} // namespace pelune

#endif
