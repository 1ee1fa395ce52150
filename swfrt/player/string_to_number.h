#ifndef SWFRT_PLAYER_STRING_TO_NUMBER_H
#define SWFRT_PLAYER_STRING_TO_NUMBER_H

namespace swfrt
{

// stand-in until the Number class is built
//! strtod over the whole text: true when it consumed at least one character and stopped at
//! the end; *out receives strtod's result either way.
bool string_to_number(double* out, const char* text);

} // namespace swfrt

#endif
