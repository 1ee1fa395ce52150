#ifndef KV_GAME_RPG_CQUESTREWARD_H
#define KV_GAME_RPG_CQUESTREWARD_H

#include <cstddef>
#include <map>
#include <string>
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
	//! What one completion put into the bag: the gold added and the items that found room. A
	//! notice of the game's own (questId 0) carries its text instead.
	struct SPaid
	{
		pelune::u32 questId = 0;
		pelune::u32 gold = 0;
		std::vector<pelune::u32> items;
		//! The texts naming the trophies the completion earned.
		std::vector<pelune::u32> trophies;
		std::string notice;
	};

	//! The texts of the player's notices: a quest done, the reward sentence and the gold.
	static const pelune::u32 kTextQuestDone = 3483;
	static const pelune::u32 kTextReward = 3481;
	static const pelune::u32 kTextGold = 3482;
	static const pelune::u32 kTextTrophy = 9730;

	static CQuestReward* GetInstance();

	void SetReward(pelune::u32 questId, pelune::u32 kind, pelune::u32 value);
	//! Null when the quest has none.
	const _tQuestReward* GetReward(pelune::u32 questId) const;
	//! Pays the quest's entries in order; what reached the bag waits among the untold payments.
	//! With tellUnpaid (a battle won did it: its result names no quest) a quest with a title
	//! that paid nothing waits there too, to be told that it is done.
	void OnQuestComplete(pelune::u32 questId, bool tellUnpaid = false);
	//! The trophies the quest's end earned (their texts), named with what it paid; told alone
	//! where it paid nothing that waits.
	void AddTrophies(pelune::u32 questId, const std::vector<pelune::u32>& trophies);
	//! A notice of the game's own, told once the field is the player's again, in turn.
	void TellInField(const std::string& text);
	void Clear()
	{
		m_Rewards.clear();
		m_Untold.clear();
	}

	//! The payments the player has not been told of, oldest first.
	const std::vector<SPaid>& GetUntold() const { return m_Untold; }
	//! Takes at most count untold payments from index from on (none when from is past the end).
	std::vector<SPaid> TakeUntold(std::size_t from = 0, std::size_t count = static_cast<std::size_t>(-1));
	void ClearUntold() { m_Untold.clear(); }

	//! "50 gold, Potion, the Satchel Finder trophy": the gold, the items' names and the trophies,
	//! joined by commas; "" for nothing.
	static std::string DescribePaid(const std::vector<SPaid>& paid);
	//! The notice of a completed quest: "Quest done: <its title>. Reward: 50 gold, Potion.", the
	//! first sentence left out for a quest without a title, the second for one that paid nothing;
	//! a notice of the game's own is its text.
	static std::string QuestDoneNotice(const SPaid& paid);

private:
	std::map<pelune::u32, _tQuestReward> m_Rewards;
	std::vector<SPaid> m_Untold;
};

#endif
