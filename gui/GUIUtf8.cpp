/*
 * Converts between UTF-8 bytes and wide strings. Reading goes character by character through
 * decodeUtf8, whose return value moves the text pointer on; writing picks one to four bytes by the
 * size of the code.
 */
#include "gui/GUIUtf8.h"

namespace pelune
{
namespace gui
{

namespace
{

u32 utf8SequenceLength(u8 lead)
{
	if (lead < 0x80)
		return 1;
	if ((lead & 0xE0) == 0xC0)
		return 2;
	if ((lead & 0xF0) == 0xE0)
		return 3;
	if ((lead & 0xF8) == 0xF0)
		return 4;
	return 0;
}

} // namespace

u32 decodeUtf8(const char* text, u32& code)
{
	code = 0;
	const u8* b = reinterpret_cast<const u8*>(text);
	if (!b || b[0] == 0)
		return 0;
	const u32 wanted = utf8SequenceLength(b[0]);
	// One byte is still consumed, because a return of 0 would tell utf8ToWide that the text has
	// ended.
	if (wanted == 0)
		return 1;
	u32 used = 0;
	while (used < wanted && b[used] != 0)
		++used;
	switch (used)
	{
	case 1:
		code = b[0] & 0x7F;
		break;
	case 2:
		code = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
		break;
	case 3:
		// E2 82 AC gives 2 << 12 | 2 << 6 | 0x2C, which is 0x20AC.
		code = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
		break;
	default:
		code = (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
		break;
	}
	return used;
}

core::stringw utf8ToWide(const char* text)
{
	core::stringw out;
	if (!text)
		return out;
	u32 code = 0;
	for (u32 n = decodeUtf8(text, code); n != 0; text += n, n = decodeUtf8(text, code))
		if (code != 0)
			out += static_cast<wchar_t>(code);
	return out;
}

core::stringc wideToUtf8(const wchar_t* text, u32 length)
{
	core::stringc out;
	for (u32 i = 0; i < length; ++i)
	{
		u32 c = static_cast<u32>(text[i]);
		// Replacing these first keeps the last branch within four bytes; a negative wchar_t turns
		// into a large u32 and is caught here too.
		if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
			c = 0xFFFD;
		if (c < 0x80)
			out += static_cast<char>(c);
		else if (c < 0x800)
		{
			out += static_cast<char>(0xC0 | (c >> 6));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
		else if (c < 0x10000)
		{
			out += static_cast<char>(0xE0 | (c >> 12));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
		else
		{
			out += static_cast<char>(0xF0 | (c >> 18));
			out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
	}
	return out;
}

} // namespace gui
} // namespace pelune
