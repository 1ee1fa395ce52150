#ifndef KV_GAME_RPG_CQUESTREWARD_H
#define KV_GAME_RPG_CQUESTREWARD_H

#include <map>
#include <vector>

#include "core/Types.h"

//! What each quest pays when it is completed: kind 1 gold, 2 an item, 3 EXP to the party,
//! 4 EXP to the first three of the party order, 5 to 12 EXP to one roster character.
class CQuestReward
{
public:
	struct _tQuestRewardElement
	{
		pelune::u32 kind = 0;
		pelune::u32 value = 0;
	};
	struct _tQuestReward
	{
		std::vector<_tQuestRewardElement> elements;
	};

	static CQuestReward* GetInstance();

	void SetReward(pelune::u32 questId, pelune::u32 kind, pelune::u32 value);
	//! Null when the quest has none.
	const _tQuestReward* GetReward(pelune::u32 questId) const;
	//! Pays the quest's entries in order.
	void OnQuestComplete(pelune::u32 questId);
	void Clear() { m_Rewards.clear(); }

private:
	std::map<pelune::u32, _tQuestReward> m_Rewards;
};

#endif
