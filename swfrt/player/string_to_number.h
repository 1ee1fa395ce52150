#ifndef SWFRT_PLAYER_STRING_TO_NUMBER_H
#define SWFRT_PLAYER_STRING_TO_NUMBER_H

namespace swfrt
{

//! strtol in base 10 over the whole text: true when it consumed at least one character and
//! stopped at the end; *out receives the value read (0 when none, saturated to 32 bits).
bool string_to_number(int* out, const char* text);
//! The same with strtod.
bool string_to_number(double* out, const char* text);

} // namespace swfrt

#endif
