/*
 * Declares the three-integer attribute, which leaves its storage to CNumbersAttribute and adds its
 * kind, its type name and a fixed matrix.
 */
#ifndef PELUNE_IO_CVECTOR3DIATTRIBUTE_H
#define PELUNE_IO_CVECTOR3DIATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 3 integer numbers.
class CVector3DIAttribute : public CNumbersAttribute
{
public:
	CVector3DIAttribute(const char* name, const core::vector3d<s32>& value, bool readOnly);
	//! The identity, whatever the numbers.
	core::CMatrix4<f32> getMatrix() override { return core::CMatrix4<f32>(); }

	E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3DI; }
	// Same text as getAttributeKindName(EAK_VECTOR3DI); change both together.
	const wchar_t* getTypeString() const override { return L"vector3di"; }
};

} // namespace io
} // namespace pelune

#endif
