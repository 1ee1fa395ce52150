#include "core/RandomSeed.h"

namespace pelune
{

namespace
{

bool s_Set = false;
u32 s_Seed = 0;
u32 s_Starts = 0;

} // namespace

void RandomSeed::set(u32 seed)
{
	s_Seed = seed;
	s_Set = true;
	s_Starts = 0;
}

void RandomSeed::clear()
{
	s_Set = false;
	s_Seed = 0;
}

bool RandomSeed::isSet() { return s_Set; }

u32 RandomSeed::pick(u32 clockSeed, u32 salt)
{
	if (!s_Set)
		return clockSeed;
	// A multiplicative hash of the salt: each source starts its own sequence.
	return s_Seed ^ (salt * 2654435761u);
}

u32 RandomSeed::pickNext(u32 salt) { return pick(0, salt + 0x10000u * ++s_Starts); }

} // namespace pelune
