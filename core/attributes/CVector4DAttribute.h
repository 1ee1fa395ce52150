#ifndef PELUNE_IO_CVECTOR4DATTRIBUTE_H
#define PELUNE_IO_CVECTOR4DATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 float numbers.
class CVector4DAttribute : public CNumbersAttribute
{
public:
	CVector4DAttribute(const char* name, const core::vector4d<f32>& value, bool readOnly);
	//! The identity with elements 12 to 15 set to X, Y, Z, W.
	core::CMatrix4<f32> getMatrix() override;

	E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR4D; }
	const wchar_t* getTypeString() const override { return L"vector4d"; }
};

} // namespace io
} // namespace pelune

#endif
