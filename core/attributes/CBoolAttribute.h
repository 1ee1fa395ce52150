/*
 * Stores a single bool and converts it to and from numbers and text, so the typed getters and
 * setters all work on one shared value.
 */
#ifndef PELUNE_IO_CBOOLATTRIBUTE_H
#define PELUNE_IO_CBOOLATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

class CBoolAttribute : public IAttribute
{
public:
	CBoolAttribute(const char* name, bool value, bool readOnly) : IAttribute(name, readOnly), BoolValue(value) {}

	s32 getInt() override { return BoolValue ? 1 : 0; }
	f32 getFloat() override { return BoolValue ? 1.f : 0.f; }
	bool getBool() override { return BoolValue; }
	// Produces the exact lowercase words that setString understands, so a written value reads back
	// unchanged.
	core::stringw getStringW() override { return BoolValue ? L"true" : L"false"; }
	void setInt(s32 intValue) override { BoolValue = (intValue != 0); }
	// Compares with zero and does not truncate first, so 0.5 stores true.
	void setFloat(f32 floatValue) override { BoolValue = (floatValue != 0.f); }
	void setBool(bool boolValue) override { BoolValue = boolValue; }
	//! True exactly for "true".
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_BOOL; }
	const wchar_t* getTypeString() const override { return L"bool"; }

private:
	bool BoolValue;
};

} // namespace io
} // namespace pelune

#endif
