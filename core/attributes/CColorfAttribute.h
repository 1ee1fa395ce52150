/*
 * Keeps a colour as four floats in the base's list and lets it also be read or written as one
 * packed integer.
 */
#ifndef PELUNE_IO_CCOLORFATTRIBUTE_H
#define PELUNE_IO_CCOLORFATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 float numbers.
class CColorfAttribute : public CNumbersAttribute
{
public:
	CColorfAttribute(const char* name, const video::SColorf& value, bool readOnly);
	s32 getInt() override { return getColorInt(); }
	// Blue fills the top byte, so 128 or more makes the s32 negative; the u32 step keeps the float
	// positive.
	f32 getFloat() override { return static_cast<f32>(static_cast<u32>(getColorInt())); }
	void setInt(s32 intValue) override { setColorInt(intValue); }
	void setFloat(f32 floatValue) override;

	E_ATTRIBUTE_KIND getType() const override { return EAK_COLORF; }
	const wchar_t* getTypeString() const override { return L"colorf"; }
};

} // namespace io
} // namespace pelune

#endif
