#include "app/GameSeed.h"

#include <cstdlib>

#include "core/RandomSeed.h"
#include "core/os.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRace.h"
#include "game/fighter/FighterRandom.h"

using namespace pelune;

namespace
{

// Salts of the seed, one a generator.
enum : u32
{
	GsLibrarySalt = 1,
	GsEngineSalt,
	GsFighterSalt,
	GsBattleSalt,
	GsRaceSalt
};

} // namespace

void GameSeed::apply(u32 seed)
{
	RandomSeed::set(seed);
	std::srand(RandomSeed::pick(0, GsLibrarySalt));
	// The engine's generator sticks at 0: its seeds run from 1.
	os::Randomizer::setSeed(static_cast<s32>(RandomSeed::pick(0, GsEngineSalt) % 2147483398u) + 1);
	CFighterRandom::SeedAll(RandomSeed::pick(0, GsFighterSalt));
	CBattleManager::SeedRand(RandomSeed::pick(0, GsBattleSalt));
	CZaveraRace::SetRandomSeed(RandomSeed::pick(0, GsRaceSalt));
}

void GameSeed::clear() { RandomSeed::clear(); }
