#ifndef PELUNE_COLLADA_SVALUE_H
#define PELUNE_COLLADA_SVALUE_H

#include "core/Types.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! N components of E, the value layout of the vector, parameter and colour tracks.
template <class E, int N>
struct SValue
{
	E V[N];
};

//! A float result stored as a byte: truncated toward zero and held within 0 to 255.
inline u8 toByte(f32 v) { return v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<u8>(static_cast<u32>(v)); }

//! A difference of bytes kept modulo 256, as the relative colour values are.
inline u8 wrapByte(s32 v) { return static_cast<u8>(v & 0xFF); }

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
