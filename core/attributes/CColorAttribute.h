#ifndef PELUNE_IO_CCOLORATTRIBUTE_H
#define PELUNE_IO_CCOLORATTRIBUTE_H

#include "core/attributes/CNumbersAttribute.h"

namespace pelune
{
namespace io
{

//! 4 float numbers.
class CColorAttribute : public CNumbersAttribute
{
public:
	//! Each channel becomes channel x 0.003921569.
	CColorAttribute(const char* name, video::SColor value, bool readOnly);
	s32 getInt() override { return getColorInt(); }
	f32 getFloat() override { return static_cast<f32>(static_cast<u32>(getColorInt())); }
	void setInt(s32 intValue) override { setColorInt(intValue); }
	void setFloat(f32 floatValue) override;
	//! Eight hexadecimal digits: alpha, red, green, blue.
	core::stringw getStringW() override;
	//! Reads "aarrggbb" in either letter case; channels the text does not supply are 0.
	void setString(const char* text) override;
	using CNumbersAttribute::setString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_COLOR; }
	const wchar_t* getTypeString() const override { return L"color"; }
};

} // namespace io
} // namespace pelune

#endif
