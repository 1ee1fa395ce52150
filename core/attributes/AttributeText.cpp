/*
 * Turns numbers and raw bytes into text and back for the attribute code, with small helpers for
 * scanning and copying text. The functions share no state. bytesToHex() and hexToBytes() undo each
 * other when given the same byte count.
 */
#include "core/attributes/AttributeText.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pelune
{
namespace io
{
namespace detail
{

core::stringc intToString(s32 v)
{
	// The longest value, -2147483648, needs 11 characters and a zero.
	char buffer[17];
	const int n = std::snprintf(buffer, sizeof(buffer), "%d", v);
	return core::stringc(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

core::stringc floatToString(f32 v)
{
	char buffer[32];
	const int n = std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(v));
	return core::stringc(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

core::stringc bytesToHex(const void* data, s32 size)
{
	static const char digits[] = "0123456789abcdef";
	core::stringc s;
	if (!data || size <= 0)
		return s;
	const u8* b = static_cast<const u8*>(data);
	s.resize(static_cast<std::size_t>(size) * 2);
	for (s32 i = 0; i < size; ++i)
	{
		s[2 * i] = digits[b[i] >> 4];
		s[2 * i + 1] = digits[b[i] & 0xF];
	}
	return s;
}

namespace
{

u8 hexValue(char c)
{
	if (c >= '0' && c <= '9')
		return static_cast<u8>(c - '0');
	if (c >= 'a' && c <= 'f')
		return static_cast<u8>(c - 'a' + 10);
	return 0;
}

} // namespace

void hexToBytes(const core::stringc& text, void* out, s32 maxSize)
{
	if (!out || maxSize <= 0)
		return;
	u8* b = static_cast<u8*>(out);
	// Zeroing first leaves the bytes beyond a short text at 0.
	std::memset(b, 0, static_cast<std::size_t>(maxSize));
	const std::size_t n = text.size();
	for (std::size_t p = 0; 2 * p < n && p < static_cast<std::size_t>(maxSize); ++p)
	{
		// A lone last digit becomes a high nibble: "abc" gives 0xAB, 0xC0.
		u8 v = static_cast<u8>(hexValue(text[2 * p]) << 4);
		if (2 * p + 1 < n)
			v = static_cast<u8>(v + hexValue(text[2 * p + 1]));
		b[p] = v;
	}
}

s32 textToInt(const char* text)
{
	if (!text)
		return 0;
	const long v = std::strtol(text, 0, 10);
	// Where long has 32 bits these tests cannot succeed, and strtol itself stops at the same
	// limits.
	if (v > INT_MAX)
		return INT_MAX;
	if (v < INT_MIN)
		return INT_MIN;
	return static_cast<s32>(v);
}

int hexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

const char* skipSpace(const char* p)
{
	while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
		++p;
	return p;
}

void copyToBuffer(const core::stringc& text, char* out, s32 outSize)
{
	if (!out || outSize <= 0)
		return;
	// One place is kept for the zero: "hello" with outSize 4 becomes "hel".
	const std::size_t n = text.size() < static_cast<std::size_t>(outSize - 1) ? text.size() : static_cast<std::size_t>(outSize - 1);
	std::memcpy(out, text.data(), n);
	out[n] = 0;
}

} // namespace detail
} // namespace io
} // namespace pelune
