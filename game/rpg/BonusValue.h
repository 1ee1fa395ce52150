#ifndef KV_GAME_RPG_BONUSVALUE_H
#define KV_GAME_RPG_BONUSVALUE_H

#include "core/Types.h"

//! A floating-point HP or MP bonus as an unsigned number, truncated toward zero. Values
//! an unsigned cannot hold (negative, not a number, too large) are taken at the nearer
//! end rather than left to undefined conversion.
inline pelune::u32 BonusValue(float value)
{
	if (!(value > 0.0f))
		return 0;
	return value >= 4294967295.0f ? 0xFFFFFFFFu : pelune::u32(value);
}

#endif
