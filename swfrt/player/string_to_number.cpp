/*
 * Parses text with the C library and reports whether all of it was used: "12px" stores 12 but
 * returns false, and so does "12 " with its trailing space.
 */
#include "swfrt/player/string_to_number.h"

#include <climits>
#include <cstdlib>

namespace swfrt
{

bool string_to_number(int* out, const char* text)
{
	char* end = nullptr;
	const long v = std::strtol(text, &end, 10);
	*out = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
	return end != text && *end == 0;
}

bool string_to_number(double* out, const char* text)
{
	char* end = nullptr;
	*out = std::strtod(text, &end);
	return end != text && *end == 0;
}

} // namespace swfrt
