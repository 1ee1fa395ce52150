/*
 * Declares the two-integer attribute, which leaves its storage to CNumbersAttribute and adds its
 * kind, its type name and a fixed matrix.
 */
#ifndef PELUNE_IO_CVECTOR2DIATTRIBUTE_H
#define PELUNE_IO_CVECTOR2DIATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 2 integer numbers.
class CVector2DIAttribute : public CNumbersAttribute
{
public:
	CVector2DIAttribute(const char* name, const core::vector2d<s32>& value, bool readOnly);
	//! The identity, whatever the numbers.
	core::CMatrix4<f32> getMatrix() override { return core::CMatrix4<f32>(); }

	E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR2DI; }
	// Same text as getAttributeKindName(EAK_VECTOR2DI); change both together.
	const wchar_t* getTypeString() const override { return L"vector2di"; }
};

} // namespace io
} // namespace pelune

#endif
