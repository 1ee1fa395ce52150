#ifndef PELUNE_IO_CQUATERNIONATTRIBUTE_H
#define PELUNE_IO_CQUATERNIONATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 float numbers.
class CQuaternionAttribute : public CNumbersAttribute
{
public:
	CQuaternionAttribute(const char* name, const core::quaternion& value, bool readOnly);
	//! The rotation matrix of the (not normalised) quaternion.
	core::CMatrix4<f32> getMatrix() override;

	E_ATTRIBUTE_KIND getType() const override { return EAK_QUATERNION; }
	const wchar_t* getTypeString() const override { return L"quaternion"; }
};

} // namespace io
} // namespace pelune

#endif
