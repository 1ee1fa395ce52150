/*
 * Keeps the reward entries of each quest, pays them to the bag and the party, and words the
 * notices that tell the player. OnQuestComplete notes what really arrived in an SPaid and appends
 * it to m_Untold, the queue that AddTrophies and TellInField share. TakeUntold removes records
 * from that queue, and QuestDoneNotice turns one into text. AddTrophies has to follow its quest's
 * completion directly, because it looks only at the newest record.
 */
#include "game/rpg/CQuestReward.h"

#include <algorithm>

#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/TextFormat.h"

namespace
{
void questRewardGiveExp(CPlayer* member, pelune::u32 exp)
{
	// Members that are null are passed over, so the callers can hand in party slots without
	// checking them.
	if (!member)
		return;
	const pelune::u32 current = member->GetAbility().EXP;
	// EXP stops at the largest count rather than wrapping round to a small one.
	const pelune::u32 total = current > 0xFFFFFFFFu - exp ? 0xFFFFFFFFu : current + exp;
	member->SetEXP(total, false);
}

std::string questRewardText(pelune::u32 id)
{
	const char* text = CTextManager::GetInstance()->GetStr(id);
	// Building a std::string from a null pointer is undefined, so a missing text becomes an empty
	// one.
	return text ? text : "";
}
} // namespace

CQuestReward* CQuestReward::GetInstance()
{
	static CQuestReward rewards;
	return &rewards;
}

void CQuestReward::SetReward(pelune::u32 questId, pelune::u32 kind, pelune::u32 value)
{
	// Repeated calls for one quest append, so it can hold several entries, even of the same kind,
	// and they are paid in the order they were set.
	m_Rewards[questId].elements.push_back({kind, value});
}

const CQuestReward::_tQuestReward* CQuestReward::GetReward(pelune::u32 questId) const
{
	auto it = m_Rewards.find(questId);
	return it == m_Rewards.end() ? nullptr : &it->second;
}

// EXP is given but not noted in the record, so a quest that pays only EXP joins the queue only
// with tellUnpaid and a notice that has something to say.
void CQuestReward::OnQuestComplete(pelune::u32 questId, bool tellUnpaid)
{
	SPaid paid;
	paid.questId = questId;
	auto it = m_Rewards.find(questId);
	CInventory* inventory = CInventory::GetInstance();
	CPartySystem* party = CPartySystem::GetGameParty();
	// Stands in for a quest without entries: the loop runs zero times and the tellUnpaid check at
	// the end is still reached.
	static const std::vector<_tQuestRewardElement> none;
	for (const _tQuestRewardElement& e : it == m_Rewards.end() ? none : it->second.elements)
	{
		switch (e.kind)
		{
		case 1:
		{
			// A full purse stays full rather than wrapping round to a few coins.
			const pelune::u32 gold = inventory->GetGold();
			// With 4294967290 gold held and a value of 10, only 5 is added, and the notice names
			// those 5.
			const pelune::u32 added = gold > 0xFFFFFFFFu - e.value ? 0xFFFFFFFFu - gold : e.value;
			inventory->SetGold(gold + added, false);
			paid.gold = paid.gold > 0xFFFFFFFFu - added ? 0xFFFFFFFFu : paid.gold + added;
			break;
		}
		case 2:
		{
			// A stacking item joins the stack already held, so the bag lists it once.
			const bool placed = Singleton<CItemManager>::GetInstance()->GetItem(e.value).m_nStackLimit > 1
				? inventory->AddItemID(e.value, -1, 1) != 0
				: inventory->AddItem_Load(e.value, 1, 0) != 0;
			// An item that found no room stays out of the record, so the notice does not promise
			// it.
			if (placed)
				paid.items.push_back(e.value);
			break;
		}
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
			// Kind 5 pays member 0 and kind 12 member 7; a kind outside 1 to 12 pays nothing.
			if (party && e.kind >= 5 && e.kind <= 12)
				questRewardGiveExp(party->GetPartyMember(e.kind - 5), e.value);
			break;
		}
	}
	if (paid.gold != 0 || !paid.items.empty() || (tellUnpaid && !QuestDoneNotice(paid).empty()))
		m_Untold.push_back(paid);
}

void CQuestReward::AddTrophies(pelune::u32 questId, const std::vector<pelune::u32>& trophies)
{
	if (trophies.empty())
		return;
	// A record carrying a notice is not extended, since QuestDoneNotice returns that text alone
	// and the trophies would go untold. Otherwise a record holding just the trophies is added.
	if (!m_Untold.empty() && m_Untold.back().questId == questId && m_Untold.back().notice.empty())
	{
		std::vector<pelune::u32>& named = m_Untold.back().trophies;
		named.insert(named.end(), trophies.begin(), trophies.end());
		return;
	}
	SPaid paid;
	paid.questId = questId;
	paid.trophies = trophies;
	m_Untold.push_back(paid);
}

void CQuestReward::TellInField(const std::string& text)
{
	if (text.empty())
		return;
	SPaid told;
	told.notice = text;
	m_Untold.push_back(told);
}

std::vector<CQuestReward::SPaid> CQuestReward::TakeUntold(std::size_t from, std::size_t count)
{
	// This check also keeps the size subtraction below from wrapping.
	if (from >= m_Untold.size())
		return {};
	const auto first = m_Untold.begin() + static_cast<std::ptrdiff_t>(from);
	// The count is cut before it is added to first, so the default, the largest size_t, is
	// harmless: with 5 records and from 3, 2 are taken.
	const auto last = first + static_cast<std::ptrdiff_t>(std::min(count, m_Untold.size() - from));
	// Copied before the erase, which invalidates both iterators.
	std::vector<SPaid> taken(first, last);
	m_Untold.erase(first, last);
	return taken;
}

std::string CQuestReward::DescribePaid(const std::vector<SPaid>& paid)
{
	std::string joined;
	auto add = [&joined](const std::string& part) {
		if (!part.empty())
			joined += joined.empty() ? part : ", " + part;
	};
	for (const SPaid& one : paid)
	{
		if (one.gold != 0)
			add(FormatText(questRewardText(kTextGold), {std::to_string(one.gold)}));
		for (pelune::u32 item : one.items)
		{
			add(Singleton<CItemManager>::GetInstance()->GetItemUIName(item));
		}
		for (pelune::u32 trophy : one.trophies)
		{
			const std::string name = questRewardText(trophy);
			if (!name.empty())
				add(FormatText(questRewardText(kTextTrophy), {name}));
		}
	}
	return joined;
}

std::string CQuestReward::QuestDoneNotice(const SPaid& paid)
{
	if (!paid.notice.empty())
		return paid.notice;
	std::string text;
	const pelune::s32 title = CQuestDictoinary::GetInstance()->GetTitle(paid.questId);
	const std::string name = title > 0 ? questRewardText(static_cast<pelune::u32>(title)) : std::string();
	if (!name.empty())
		text = FormatText(questRewardText(kTextQuestDone), {name});
	// Empty when nothing was paid; without a title as well the whole notice is empty, which
	// OnQuestComplete relies on to queue nothing.
	const std::string reward = DescribePaid({paid});
	if (!reward.empty())
		text += (text.empty() ? "" : " ") + FormatText(questRewardText(kTextReward), {reward});
	return text;
}
