#include "game/rpg/CQuestReward.h"

#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"

namespace
{
void questRewardGiveExp(CPlayer* member, pelune::u32 exp)
{
	if (!member)
		return;
	const pelune::u32 current = member->GetAbility().EXP;
	// EXP stops at the largest count rather than wrapping round to a small one.
	const pelune::u32 total = current > 0xFFFFFFFFu - exp ? 0xFFFFFFFFu : current + exp;
	member->SetEXP(total, false);
}
} // namespace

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
	CPartySystem* party = CPartySystem::GetGameParty();
	for (const _tQuestRewardElement& e : it->second.elements)
	{
		switch (e.kind)
		{
		case 1:
			inventory->SetGold(inventory->GetGold() + e.value, false);
			break;
		case 2:
			// A stacking item joins the stack already held, so the bag lists it once.
			if (Singleton<CItemManager>::GetInstance()->GetItem(e.value).m_nStackLimit > 1)
				inventory->AddItemID(e.value, -1, 1);
			else
				inventory->AddItem_Load(e.value, 1, 0);
			break;
		case 3:
			if (party)
				for (unsigned index = 0; index < CPartySystem::OrderSize; ++index)
					questRewardGiveExp(party->GetPartyMember(index), e.value);
			break;
		case 4:
			if (party)
				for (unsigned position = 0; position < 3; ++position)
					questRewardGiveExp(party->m_pPartyOrder[position], e.value);
			break;
		default:
			if (party && e.kind >= 5 && e.kind <= 12)
				questRewardGiveExp(party->GetPartyMember(e.kind - 5), e.value);
			break;
		}
	}
}
