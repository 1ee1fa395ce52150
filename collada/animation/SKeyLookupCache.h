#ifndef PELUNE_COLLADA_SKEYLOOKUPCACHE_H
#define PELUNE_COLLADA_SKEYLOOKUPCACHE_H

#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! One key search shared by every accessor of an evaluation pass whose animations share
//! their key times. Keyed by the time alone: set Time to -1 before the pass.
struct SKeyLookupCache
{
	f32 Fraction;
	s32 Time;
	s32 Key;
	u8 Interpolate;
	u8 Enabled;
};

} // namespace collada
} // namespace pelune

#endif
