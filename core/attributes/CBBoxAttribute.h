/*
 * Adapts the shared number-list attribute to a 3d box: storage comes from the base, and only
 * construction and type identity are added here.
 */
#ifndef PELUNE_IO_CBBOXATTRIBUTE_H
#define PELUNE_IO_CBBOXATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 6 float numbers.
class CBBoxAttribute : public CNumbersAttribute
{
public:
	CBBoxAttribute(const char* name, const core::aabbox3d<f32>& value, bool readOnly);

	E_ATTRIBUTE_KIND getType() const override { return EAK_BBOX; }
	const wchar_t* getTypeString() const override { return L"box3d"; }
};

} // namespace io
} // namespace pelune

#endif
