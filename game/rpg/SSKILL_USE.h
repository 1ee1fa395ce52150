#ifndef KV_GAME_RPG_SSKILL_USE_H
#define KV_GAME_RPG_SSKILL_USE_H

#include <list>

#include "core/Types.h"

namespace GameCommon
{

//! One queued use of a skill or item.
struct SSKILL_USE
{
	pelune::s32 SkillID = 0;
	//! 0 or below when no item.
	pelune::s32 ItemID = 0;
	pelune::s16 Caster = 0;
	std::list<pelune::s16> Targets;
	//! Non-zero raises the damage of each hit by this percentage (element chains).
	pelune::s32 BonusPercent = 0;
};

} // namespace GameCommon

#endif
