#ifndef KV_GAME_FIGHTER_FIGHTERARITHMETIC_H
#define KV_GAME_FIGHTER_FIGHTERARITHMETIC_H

#include <climits>

#include "core/Types.h"

//! a + b of strike arithmetic, saturating at the s32 range: balance scripts may answer
//! numbers of any size.
inline pelune::s32 fighterAddSaturated(pelune::s32 a, pelune::s32 b)
{
	pelune::s32 sum;
	if (__builtin_add_overflow(a, b, &sum))
		return b > 0 ? INT_MAX : INT_MIN;
	return sum;
}

#endif
