#ifndef PELUNE_PS_HASHSTRING_H
#define PELUNE_PS_HASHSTRING_H

#include "core/Types.h"

namespace pelune
{
namespace ps
{

//! The hash of a parameter name: each character, as a signed byte widened to 32 bits, is
//! combined as h ^= c + 0x9E3779B9 + (h << 6) + (h >> 2).
inline u32 hashString(const char* name)
{
	u32 h = 0;
	for (const char* c = name; c && *c; ++c)
		h ^= static_cast<u32>(static_cast<s32>(static_cast<signed char>(*c))) + 2654435769u + (h << 6) + (h >> 2);
	return h;
}

} // namespace ps
} // namespace pelune

#endif
