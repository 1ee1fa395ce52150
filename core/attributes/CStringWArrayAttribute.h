#ifndef PELUNE_IO_CSTRINGWARRAYATTRIBUTE_H
#define PELUNE_IO_CSTRINGWARRAYATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! A list of wide strings; its text forms are empty.
class CStringWArrayAttribute : public IAttribute
{
public:
	CStringWArrayAttribute(const char* name, const core::array_stringw& value, bool readOnly)
		: IAttribute(name, readOnly), Value(value)
	{
	}

	core::array_stringw getArray() override { return Value; }
	void setArray(core::array_stringw arr) override { Value.swap(arr); }

	E_ATTRIBUTE_KIND getType() const override { return EAK_STRINGWARRAY; }
	const wchar_t* getTypeString() const override { return L"stringwarray"; }

private:
	core::array_stringw Value;
};

} // namespace io
} // namespace pelune

#endif
