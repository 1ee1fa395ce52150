/*
 * Stores a plane as its normal X, Y, Z followed by D in the base's list, adding its kind and type
 * name.
 */
#ifndef PELUNE_IO_CPLANEATTRIBUTE_H
#define PELUNE_IO_CPLANEATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 float numbers.
class CPlaneAttribute : public CNumbersAttribute
{
public:
	CPlaneAttribute(const char* name, const core::plane3d<f32>& value, bool readOnly);

	E_ATTRIBUTE_KIND getType() const override { return EAK_PLANE; }
	const wchar_t* getTypeString() const override { return L"plane"; }
};

} // namespace io
} // namespace pelune

#endif
