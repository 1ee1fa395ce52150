#ifndef SWFRT_PLAYER_AVM2_VU30_H
#define SWFRT_PLAYER_AVM2_VU30_H

#include <cstdint>

namespace swfrt
{

//! Decodes a variable-length integer of ActionScript byte code: 7 bits a byte, the lowest group
//! first, a set high bit meaning another byte follows, at most five bytes (the fifth gives bits
//! 28 to 31). Answers the bytes taken (1 to 5), or 0 when the number runs past available bytes.
int read_vu30(uint32_t* out, const uint8_t* bytes, int available);

} // namespace swfrt

#endif
