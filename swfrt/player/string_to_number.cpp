#include "swfrt/player/string_to_number.h"

#include <cstdlib>

namespace swfrt
{

// stand-in until the Number class is built
bool string_to_number(double* out, const char* text)
{
	char* end = nullptr;
	*out = std::strtod(text, &end);
	return end != text && *end == 0;
}

} // namespace swfrt
