/*
 * Stores a 3D line as start X, Y, Z and end X, Y, Z in the base's list, adding its kind and type
 * name.
 */
#ifndef PELUNE_IO_CLINE3DATTRIBUTE_H
#define PELUNE_IO_CLINE3DATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 6 float numbers.
class CLine3dAttribute : public CNumbersAttribute
{
public:
	CLine3dAttribute(const char* name, const core::line3d<f32>& value, bool readOnly);

	E_ATTRIBUTE_KIND getType() const override { return EAK_LINE3D; }
	const wchar_t* getTypeString() const override { return L"line3d"; }
};

} // namespace io
} // namespace pelune

#endif
