/*
 * Wraps a single s32 that the other numeric forms are converted to and from.
 */
#ifndef PELUNE_IO_CINTATTRIBUTE_H
#define PELUNE_IO_CINTATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

class CIntAttribute : public IAttribute
{
public:
	CIntAttribute(const char* name, s32 value, bool readOnly) : IAttribute(name, readOnly), Value(value) {}

	s32 getInt() override { return Value; }
	// An f32 has 24 bits of precision, so large values may be rounded: 16777217 reads as 16777216.
	f32 getFloat() override { return static_cast<f32>(Value); }
	bool getBool() override { return Value != 0; }
	core::stringw getStringW() override;
	void setInt(s32 intValue) override { Value = intValue; }
	void setFloat(f32 floatValue) override;
	//! atoi of the text.
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_INT; }
	const wchar_t* getTypeString() const override { return L"int"; }

private:
	s32 Value;
};

} // namespace io
} // namespace pelune

#endif
