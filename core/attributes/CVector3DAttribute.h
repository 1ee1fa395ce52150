#ifndef PELUNE_IO_CVECTOR3DATTRIBUTE_H
#define PELUNE_IO_CVECTOR3DATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 3 float numbers.
class CVector3DAttribute : public CNumbersAttribute
{
public:
	CVector3DAttribute(const char* name, const core::vector3d<f32>& value, bool readOnly);
	//! A translation by the vector.
	core::CMatrix4<f32> getMatrix() override;

	E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3D; }
	const wchar_t* getTypeString() const override { return L"vector3d"; }
};

} // namespace io
} // namespace pelune

#endif
