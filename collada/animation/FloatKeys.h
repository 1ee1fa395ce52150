#ifndef PELUNE_COLLADA_FLOATKEYS_H
#define PELUNE_COLLADA_FLOATKEYS_H

#include <cstring>

#include "collada/animation/SAnimationAccessor.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Component c of key k of key values of n float components.
inline f32 floatKey(const u8* values, int n, int k, int c)
{
	f32 v;
	std::memcpy(&v, values + 4 * static_cast<u32>(k * n + c), 4);
	return v;
}

inline f32 floatKey(const SDataVector& output, int n, int k, int c) { return floatKey(output.elements(), n, k, c); }

inline f32 floatKey(const SAnimationAccessor& acc, int k) { return floatKey(acc.keyValues(0), 1, k, 0); }

inline f32 readFloat(const void* p)
{
	f32 v;
	std::memcpy(&v, p, 4);
	return v;
}

inline void writeFloat(void* p, f32 v) { std::memcpy(p, &v, 4); }

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
