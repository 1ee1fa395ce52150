/*
 * Wraps a single f32 whose getters convert on each read, so the stored value keeps its fraction
 * whatever type is asked for.
 */
#ifndef PELUNE_IO_CFLOATATTRIBUTE_H
#define PELUNE_IO_CFLOATATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

class CFloatAttribute : public IAttribute
{
public:
	CFloatAttribute(const char* name, f32 value, bool readOnly) : IAttribute(name, readOnly), Value(value) {}

	s32 getInt() override;
	f32 getFloat() override { return Value; }
	// Compares the float itself, so 0.25 is true although getInt truncates it to 0.
	bool getBool() override { return Value != 0.f; }
	core::stringw getStringW() override;
	void setInt(s32 intValue) override { Value = static_cast<f32>(intValue); }
	void setFloat(f32 floatValue) override { Value = floatValue; }
	//! The engine fast float parse of the text.
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_FLOAT; }
	const wchar_t* getTypeString() const override { return L"float"; }

private:
	f32 Value;
};

} // namespace io
} // namespace pelune

#endif
