#ifndef PELUNE_CORE_RANDOMSEED_H
#define PELUNE_CORE_RANDOMSEED_H

#include "core/Types.h"

namespace pelune
{

//! The run's seed, when one was given: every generator of the game seeds from it instead of
//! the clock, so that a run with the same inputs at the same frames draws the same dice.
class RandomSeed
{
public:
	//! Fixes the run's seed (the --seed option).
	static void set(u32 seed);
	//! Back to seeding from the clock.
	static void clear();
	static bool isSet();
	//! The seed for one source: the run's seed mixed with the source's own salt, so that
	//! sources seeded apart do not draw the same numbers; else the clock's value given.
	static u32 pick(u32 clockSeed, u32 salt = 0);
	//! The seed for the next start of something seeded each time it starts (a battle): the
	//! run's seed mixed with the salt and the number of such starts since set().
	static u32 pickNext(u32 salt);
};

} // namespace pelune

#endif
