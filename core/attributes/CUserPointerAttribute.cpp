/*
 * Converts a stored address to "0x" text and back.
 */
#include "core/attributes/CUserPointerAttribute.h"

#include <cinttypes>
#include <cstdio>

#include "core/attributes/AttributeText.h"

namespace pelune
{
namespace io
{

void CUserPointerAttribute::setString(const char* text)
{
	if (!text)
		return;
	text = detail::skipSpace(text);
	// The tests run left to right and stop at the terminating zero, so a short text is not read
	// past its end.
	if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || detail::hexDigit(text[2]) < 0)
		return;
	uintptr_t v = 0;
	// "0x1F" gives 1, then 1 * 16 + 15 = 31; reading stops at the first other character.
	for (const char* p = text + 2; detail::hexDigit(*p) >= 0; ++p)
		v = (v << 4) | static_cast<uintptr_t>(detail::hexDigit(*p));
	Value = reinterpret_cast<void*>(v);
}

void CUserPointerAttribute::getString(char* out, s32 outSize)
{
	// "0x", two digits per byte and the zero.
	char buffer[2 + 2 * sizeof(uintptr_t) + 1];
	std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(Value));
	detail::copyToBuffer(buffer, out, outSize);
}

} // namespace io
} // namespace pelune
