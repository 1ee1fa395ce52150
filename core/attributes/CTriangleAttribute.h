#ifndef PELUNE_IO_CTRIANGLEATTRIBUTE_H
#define PELUNE_IO_CTRIANGLEATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 9 float numbers.
class CTriangleAttribute : public CNumbersAttribute
{
public:
	CTriangleAttribute(const char* name, const core::triangle3d<f32>& value, bool readOnly);
	//! The plane through the three points.
	core::plane3d<f32> getPlane() override;

	E_ATTRIBUTE_KIND getType() const override { return EAK_TRIANGLE3D; }
	const wchar_t* getTypeString() const override { return L"triangle"; }
};

} // namespace io
} // namespace pelune

#endif
