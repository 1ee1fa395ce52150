#ifndef KV_GAME_RPG_ITEMSHARD_H
#define KV_GAME_RPG_ITEMSHARD_H

#include <string>

#include "core/Types.h"

//! The snapshot of a shard mounted in a slot of a piece of equipment. Shard id 0 is an
//! empty slot. Assignment copies every field, the skill name too, so an emptied slot
//! names no skill that a member could still be made to lose.
struct ItemShard
{
	pelune::u32 ID = 0;
	std::string Skill;
	pelune::u32 HP = 0;
	pelune::u32 MP = 0;
	pelune::u32 Attack = 0;
	pelune::u32 Defence = 0;
	pelune::u32 Accuracy = 0;
	pelune::u32 MagicAttack = 0;
	pelune::u32 MagicDefence = 0;
	pelune::u32 Evade = 0;
	pelune::u32 Critical = 0;
	pelune::u32 CriticalDamage = 0;
	pelune::u32 Serial = 0;
};

#endif
