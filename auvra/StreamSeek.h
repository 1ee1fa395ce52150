#ifndef AUVRA_STREAMSEEK_H
#define AUVRA_STREAMSEEK_H

#include <cstdint>

namespace auvra
{

//! Where a stream cursor's seek lands: origin 0 counts from the start, 1 from `current`,
//! 2 back from the last byte (size - 1 - offset); any other origin keeps `fallback`.
inline int64_t StreamSeekTarget(int origin, int64_t offset, int64_t current, int64_t size, int64_t fallback)
{
	switch (origin)
	{
	case 0: return offset;
	case 1: return current + offset;
	case 2: return size - 1 - offset;
	default: return fallback;
	}
}

} // namespace auvra

#endif
