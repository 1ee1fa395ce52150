/*
 * Stores a rectangle as upper-left X, Y then lower-right X, Y in the base's integer list, adding
 * its kind and type name.
 */
#ifndef PELUNE_IO_CRECTATTRIBUTE_H
#define PELUNE_IO_CRECTATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 integer numbers.
class CRectAttribute : public CNumbersAttribute
{
public:
	CRectAttribute(const char* name, const core::rect<s32>& value, bool readOnly);

	E_ATTRIBUTE_KIND getType() const override { return EAK_RECT; }
	const wchar_t* getTypeString() const override { return L"rect"; }
};

} // namespace io
} // namespace pelune

#endif
