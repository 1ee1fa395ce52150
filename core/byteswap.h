/*
 * Reverses the bytes inside each 16- or 32-bit value; vectors and boxes are swapped one float at a
 * time, so their components keep their places.
 */
#ifndef PELUNE_CORE_BYTESWAP_H
#define PELUNE_CORE_BYTESWAP_H

#include <cstring>

#include "core/Types.h"
#include "core/aabbox3d.h"
#include "core/vector3d.h"

namespace pelune
{
namespace os
{

inline u16 byteswap(u16 v) { return __builtin_bswap16(v); }

inline u32 byteswap(u32 v) { return __builtin_bswap32(v); }

//! The float with its four bytes reversed.
inline f32 byteswap(f32 v)
{
	u32 bits;
	// Copies the bit pattern; a numeric cast would turn 1.0f into the integer 1.
	std::memcpy(&bits, &v, 4);
	bits = byteswap(bits);
	std::memcpy(&v, &bits, 4);
	return v;
}

inline core::vector3d<f32> byteswap(const core::vector3d<f32>& v)
{
	return core::vector3d<f32>(byteswap(v.X), byteswap(v.Y), byteswap(v.Z));
}

inline core::aabbox3d<f32> byteswap(const core::aabbox3d<f32>& b)
{
	return core::aabbox3d<f32>(byteswap(b.MinEdge), byteswap(b.MaxEdge));
}

} // namespace os
} // namespace pelune

#endif
