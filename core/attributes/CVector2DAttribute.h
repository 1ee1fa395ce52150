/*
 * Declares the two-float attribute, which leaves its storage to CNumbersAttribute and adds its
 * kind, its type name and a fixed matrix.
 */
#ifndef PELUNE_IO_CVECTOR2DATTRIBUTE_H
#define PELUNE_IO_CVECTOR2DATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 2 float numbers.
class CVector2DAttribute : public CNumbersAttribute
{
public:
	CVector2DAttribute(const char* name, const core::vector2d<f32>& value, bool readOnly);
	//! The identity, whatever the numbers.
	core::CMatrix4<f32> getMatrix() override { return core::CMatrix4<f32>(); }

	E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR2D; }
	// Same text as getAttributeKindName(EAK_VECTOR2D); change both together.
	const wchar_t* getTypeString() const override { return L"vector2d"; }
};

} // namespace io
} // namespace pelune

#endif
