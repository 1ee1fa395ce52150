#ifndef KV_APP_GAMESEED_H
#define KV_APP_GAMESEED_H

#include "core/Types.h"

//! One seed for every die of the game: the C library's generator (which Lua's math.random,
//! the sound's random groups and the particle code draw from too), the engine's, the fighters'
//! and the battle's and race's own. Battles and new games seed again from it as they start.
class GameSeed
{
public:
	//! Seeds every generator from seed, and the later seedings from it too.
	static void apply(pelune::u32 seed);
	//! Back to the clock for later seedings (the generators keep their state).
	static void clear();
};

#endif
