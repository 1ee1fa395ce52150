#ifndef KV_GAME_RPG_SBUFFDATA_H
#define KV_GAME_RPG_SBUFFDATA_H

#include "game/rpg/SCharStat.h"

//! One status buff applied to a character record: its kind and the bonus it adds.
struct SBuffData
{
	pelune::s32 Kind = 0;
	GameCommon::SCharStat Bonus;
};

#endif
