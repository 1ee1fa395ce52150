#ifndef PELUNE_IO_CSTRINGATTRIBUTE_H
#define PELUNE_IO_CSTRINGATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! Text held as 8-bit or as wide characters (fixed at construction). The binary operations
//! always use the 8-bit text.
class CStringAttribute : public IAttribute
{
public:
	CStringAttribute(const char* name, const char* value, bool readOnly);
	CStringAttribute(const char* name, const wchar_t* value, bool readOnly);

	s32 getInt() override;
	f32 getFloat() override;
	//! "true" in any letter case.
	bool getBool() override;
	core::stringc getString() override;
	core::stringw getStringW() override;
	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	void setString(const char* text) override;
	void setString(const wchar_t* text) override;
	void setBinary(const void* data, s32 size) override;
	void getBinary(void* out, s32 maxSize) override;

	bool isWide() const { return IsStringW; }

	E_ATTRIBUTE_KIND getType() const override { return EAK_STRING; }
	const wchar_t* getTypeString() const override { return L"string"; }

private:
	void setOwnWidth(const core::stringc& text);

	bool IsStringW;
	core::stringc Value;
	core::stringw ValueW;
};

} // namespace io
} // namespace pelune

#endif
