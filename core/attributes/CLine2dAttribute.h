/*
 * Stores a 2D line as start X, Y and end X, Y in the base's list, adding just its kind and type
 * name.
 */
#ifndef PELUNE_IO_CLINE2DATTRIBUTE_H
#define PELUNE_IO_CLINE2DATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 float numbers.
class CLine2dAttribute : public CNumbersAttribute
{
public:
	CLine2dAttribute(const char* name, const core::line2d<f32>& value, bool readOnly);

	E_ATTRIBUTE_KIND getType() const override { return EAK_LINE2D; }
	const wchar_t* getTypeString() const override { return L"line2d"; }
};

} // namespace io
} // namespace pelune

#endif
