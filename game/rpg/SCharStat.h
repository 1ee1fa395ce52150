#ifndef KV_GAME_RPG_SCHARSTAT_H
#define KV_GAME_RPG_SCHARSTAT_H

#include "core/Types.h"
#include "game/rpg/DeBuff.h"
#include "game/rpg/Element.h"

namespace GameCommon
{

//! The stat block of a character, an item bonus or a buff.
struct SCharStat
{
	float HP = 0.0f;
	float MP = 0.0f;
	pelune::u32 MaxHP = 0;
	pelune::u32 MaxMP = 0;
	pelune::u16 Attack = 0;
	pelune::u16 Defence = 0;
	pelune::u16 Accuracy = 0;
	pelune::u16 Evade = 0;
	pelune::u16 Critical = 0;
	pelune::s16 WeaponAttack = 0;
	pelune::u16 CriticalDamage = 0;
	pelune::u16 MagicAttack = 0;
	pelune::u16 MagicDefence = 0;
	pelune::u32 EXP = 0;
	pelune::u32 MaxEXP = 0;
	float HPRegen = 0.0f;
	float MPRegen = 0.0f;
	DeBuff Conditions;
	Element Elements;

	//! Adds a bonus block. HP and MP stay within the new maxima; the 16-bit stats stop at
	//! 65535 instead of wrapping; WeaponAttack, EXP and MaxEXP are not summed.
	SCharStat& operator+=(const SCharStat& b);
};

} // namespace GameCommon

#endif
