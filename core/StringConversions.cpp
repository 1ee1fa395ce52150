/*
 * Converts between narrow and wide strings one character at a time, with the four public overloads
 * sharing two loops. The string overloads keep embedded zeros, while the pointer ones stop at the
 * first zero.
 */
#include "core/StringConversions.h"

#include <cwchar>

namespace pelune
{
namespace core
{

namespace
{
namespace conversions {

stringc narrow(const wchar_t* s, std::size_t n)
{
	stringc out(n, '\0');
	for (std::size_t i = 0; i < n; ++i)
		out[i] = static_cast<char>(s[i]);
	return out;
}

stringw widen(const char* s, std::size_t n)
{
	stringw out(n, L'\0');
	// Byte 0xE9 is widened from -23, so narrowing it again gives 0xE9 back.
	for (std::size_t i = 0; i < n; ++i)
		out[i] = static_cast<wchar_t>(static_cast<signed char>(s[i]));
	return out;
}

} // namespace conversions

} // namespace

stringc stringw2stringc(const stringw& s) { return conversions::narrow(s.data(), s.size()); }

stringc stringw2stringc(const wchar_t* s) { return s ? conversions::narrow(s, std::wcslen(s)) : stringc(); }

stringw stringc2stringw(const stringc& s) { return conversions::widen(s.data(), s.size()); }

stringw stringc2stringw(const char* s) { return s ? conversions::widen(s, std::char_traits<char>::length(s)) : stringw(); }

} // namespace core
} // namespace pelune
