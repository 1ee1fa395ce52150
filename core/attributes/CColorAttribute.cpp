/*
 * Converts a colour between 8-bit channels, four float components held by the base, and hex text.
 */
#include "core/attributes/CColorAttribute.h"

#include <cstdio>

#include "core/StringConversions.h"
#include "core/attributes/AttributeMath.h"
#include "core/attributes/AttributeText.h"
#include "core/coreMath.h"

namespace pelune
{
namespace io
{

CColorAttribute::CColorAttribute(const char* name, video::SColor value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	// The factor is about 1/255, mapping 255 to roughly 1. Components are stored red first, while
	// the text puts alpha first.
	const f32 c[4] = {value.getRed() * 0.003921569f, value.getGreen() * 0.003921569f, value.getBlue() * 0.003921569f,
		value.getAlpha() * 0.003921569f};
	setComponents(c, 4);
}

void CColorAttribute::setFloat(f32 floatValue) { setColorInt(core::truncateToInt(floatValue)); }

core::stringw CColorAttribute::getStringW()
{
	const video::SColor c = getColor();
	// Eight hex digits plus the terminating zero.
	char buffer[9];
	std::snprintf(buffer, sizeof(buffer), "%02x%02x%02x%02x", c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
	return core::stringc2stringw(buffer);
}

void CColorAttribute::setString(const char* text)
{
	u32 channel[4] = {0, 0, 0, 0};
	const char* p = text ? text : "";
	for (u32 i = 0; i < 4; ++i)
	{
		p = detail::skipSpace(p);
		const int hi = detail::hexDigit(*p);
		if (hi < 0)
			break;
		++p;
		const int lo = detail::hexDigit(*p);
		if (lo < 0)
		{
			// A lone digit counts as the low one: "ff8" gives alpha 255, red 8, and zero for the
			// channels not reached.
			channel[i] = static_cast<u32>(hi);
			break;
		}
		++p;
		channel[i] = static_cast<u32>(hi * 16 + lo);
	}
	setColor(video::SColor(channel[0], channel[1], channel[2], channel[3]));
}

} // namespace io
} // namespace pelune
