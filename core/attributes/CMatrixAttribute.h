/*
 * Stores a matrix in the base's list by element index, and derives a quaternion from the whole
 * matrix where the base would take the first four numbers as they are.
 */
#ifndef PELUNE_IO_CMATRIXATTRIBUTE_H
#define PELUNE_IO_CMATRIXATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 16 float numbers.
class CMatrixAttribute : public CNumbersAttribute
{
public:
	CMatrixAttribute(const char* name, const core::CMatrix4<f32>& value, bool readOnly);
	//! The rotation of the matrix.
	core::quaternion getQuaternion() override { return core::quaternion(getMatrix()); }

	E_ATTRIBUTE_KIND getType() const override { return EAK_MATRIX; }
	const wchar_t* getTypeString() const override { return L"matrix"; }
};

} // namespace io
} // namespace pelune

#endif
