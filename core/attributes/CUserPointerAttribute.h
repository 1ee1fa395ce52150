#ifndef PELUNE_IO_CUSERPOINTERATTRIBUTE_H
#define PELUNE_IO_CUSERPOINTERATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! An untyped pointer, neither owned nor dereferenced. Its text form in a list is empty;
//! getString(out, size) gives it as "0x" and lowercase hexadecimal digits.
class CUserPointerAttribute : public IAttribute
{
public:
	CUserPointerAttribute(const char* name, void* value, bool readOnly) : IAttribute(name, readOnly), Value(value) {}

	//! The low 32 bits of the address.
	s32 getInt() override { return static_cast<s32>(static_cast<u32>(reinterpret_cast<uintptr_t>(Value))); }
	bool getBool() override { return Value != 0; }
	void* getUserPointer() override { return Value; }
	void setUserPointer(void* v) override { Value = v; }
	//! Reads "0x" and hexadecimal digits; anything else leaves the pointer as it was.
	void setString(const char* text) override;
	using IAttribute::setString;

	//! The pointer text, cut to outSize characters with its zero.
	virtual void getString(char* out, s32 outSize);
	using IAttribute::getString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_USER_POINTER; }
	const wchar_t* getTypeString() const override { return L"userPointer"; }

private:
	void* Value;
};

} // namespace io
} // namespace pelune

#endif
