#ifndef KV_GAME_RPG_CQUEST_H
#define KV_GAME_RPG_CQUEST_H

#include <string>
#include <vector>

#include "core/Types.h"

//! One condition of a quest: how many triggers of a kind, naming a target (kinds below 9)
//! or carrying a quest id (kinds 9 and 10), fulfil it.
struct TargetCondition
{
	pelune::u8 kind = 0;
	pelune::u32 targetId = 0;
	std::string targetName;
	pelune::u16 count = 0;
};

//! A quest: its id, type (1 main, 2 sub, 100 race), target conditions and, in the active
//! copies only, one progress counter per condition.
struct CQuest
{
	pelune::u32 id = 0;
	pelune::u32 type = 1;
	std::vector<TargetCondition> targets;
	std::vector<pelune::u32> progress;
};

//! A script run when a trigger matches while its quest is active (quest 0: at level entry).
struct CQuestEvent
{
	pelune::u32 questId = 0;
	pelune::u32 triggerType = 0;
	pelune::u32 targetId = 0;
	std::string targetName;
	std::string script;
};

#endif
