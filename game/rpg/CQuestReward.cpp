#include "game/rpg/CQuestReward.h"

#include "game/rpg/CInventory.h"

CQuestReward* CQuestReward::GetInstance()
{
	static CQuestReward rewards;
	return &rewards;
}

void CQuestReward::SetReward(pelune::u32 questId, pelune::u32 kind, pelune::u32 value)
{
	m_Rewards[questId].elements.push_back({kind, value});
}

const CQuestReward::_tQuestReward* CQuestReward::GetReward(pelune::u32 questId) const
{
	auto it = m_Rewards.find(questId);
	return it == m_Rewards.end() ? nullptr : &it->second;
}

void CQuestReward::OnQuestComplete(pelune::u32 questId)
{
	auto it = m_Rewards.find(questId);
	if (it == m_Rewards.end())
		return;
	CInventory* inventory = CInventory::GetInstance();
	for (const _tQuestRewardElement& e : it->second.elements)
	{
		switch (e.kind)
		{
		case 1:
			inventory->SetGold(inventory->GetGold() + e.value, false);
			break;
		case 2:
			inventory->AddItem_Load(e.value, 1, 0);
			break;
		default:
			// stand-in until party members are built: EXP rewards (kinds 3 to 12) pay nothing yet
			break;
		}
	}
}
