/*
 * Stores a point as integers X, Y in the base's list, so float input is truncated, and adds its
 * kind and type name.
 */
#ifndef PELUNE_IO_CPOSITION2DATTRIBUTE_H
#define PELUNE_IO_CPOSITION2DATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 2 integer numbers.
class CPosition2DAttribute : public CNumbersAttribute
{
public:
	CPosition2DAttribute(const char* name, const core::position2d<s32>& value, bool readOnly);

	E_ATTRIBUTE_KIND getType() const override { return EAK_POSITION2D; }
	const wchar_t* getTypeString() const override { return L"position"; }
};

} // namespace io
} // namespace pelune

#endif
