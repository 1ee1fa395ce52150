#ifndef KV_GAME_RPG_SDROPITEM_H
#define KV_GAME_RPG_SDROPITEM_H

#include "core/Types.h"

//! One drop of a monster; id 40000 is gold, its count the amount.
struct SDropItem
{
	pelune::s32 ID = 0;
	pelune::s32 Count = 0;
	pelune::s32 Value = 0;
	float Chance = 0.0f;
	float Value2 = 0.0f;
};

#endif
