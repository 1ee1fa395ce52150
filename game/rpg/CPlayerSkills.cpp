// A party member's skills: the character's default skills plus those its items grant.
#include <algorithm>
#include <optional>

#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/ItemId.h"

using pelune::u32;

namespace
{
bool playerSkillId(const std::string& key, int& id)
{
	const std::map<std::string, int>& index = CCharacterManager::GetInstance()->m_mapSkillIndex;
	const auto it = index.find(key);
	if (it == index.end())
		return false;
	id = it->second;
	return true;
}

//! The option digit of an accessory that grants its skill.
const u32 PlayerSkillAccessoryOption = 4;
//! The shard kind that grants its skill.
const u32 PlayerSkillShardKind = 1;

//! Whether a worn item other than the one of exceptSerial still grants the skill: a skill
//! shard mounted on it, or the worn accessory's skill option.
bool playerSkillStillGranted(const CItemEquipment& worn, const std::string& key, u32 exceptSerial)
{
	if (key.empty())
		return false;
	const CItemShardManager& holders = *Singleton<CItemShardManager>::GetInstance();
	for (u32 slot = 0; slot < CItemEquipment::SlotCount; ++slot)
	{
		const u32 serial = worn.GetEquipmentSerial(slot);
		if (!worn.IsEquipmentItem(slot) || serial == 0 || serial == exceptSerial)
			continue;
		const std::optional<CItemShard> holder = holders.GetItemShard(serial);
		if (!holder)
			continue;
		for (u32 s = 0; s < holder->GetSlotCount(); ++s)
		{
			const ItemShard& shard = holder->GetSlot(s);
			if (shard.ID != 0 && ItemId::SubType(shard.ID) == PlayerSkillShardKind && shard.Skill == key)
				return true;
		}
	}
	const u32 id = worn.GetEquipmentID(3);
	if (id != 0 && (id % 1000) / 100 == PlayerSkillAccessoryOption)
		return Singleton<CItemManager>::GetInstance()->GetItemSkill(id) == key;
	return false;
}
} // namespace

void CPlayer::RefreshSkill()
{
	const std::list<pelune::s32>& skills = CCharacterManager::GetInstance()->m_mapCharInfo[m_Name].Skills;
	m_SkillList.assign(skills.begin(), skills.end());
	for (int id : m_AddedSkills)
		if (!IsEnableSkill(id))
			m_SkillList.push_back(id);
}

void CPlayer::UpdateSkill(std::string key)
{
	int id = 0;
	if (!playerSkillId(key, id) || std::find(m_AddedSkills.begin(), m_AddedSkills.end(), id) != m_AddedSkills.end())
		return;
	m_AddedSkills.push_back(id);
	RefreshSkill();
}

void CPlayer::RemoveSkill(std::string key)
{
	removeSkill(key, 0);
}

void CPlayer::removeSkill(const std::string& key, unsigned exceptSerial)
{
	int id = 0;
	if (!playerSkillId(key, id))
		return;
	const auto it = std::find(m_AddedSkills.begin(), m_AddedSkills.end(), id);
	if (it == m_AddedSkills.end())
		return;
	// One grant stands for every item that grants the skill: it goes with the last of them.
	if (playerSkillStillGranted(*m_pEquipment, key, exceptSerial))
		return;
	m_AddedSkills.erase(it);
	RefreshSkill();
}

void CPlayer::DeleteSkill_Shard(unsigned id)
{
	RemoveSkill(Singleton<CItemManager>::GetInstance()->GetItemSkill(id));
}

void CPlayer::DeleteSkill(unsigned serial)
{
	const CItemShard holder = Singleton<CItemShardManager>::GetInstance()->GetItemShard_Type(serial);
	for (u32 s = 0; s < holder.GetSlotCount(); ++s)
		removeSkill(holder.GetShardSkill(s), serial);
}

bool CPlayer::IsEnableSkill(int id) const
{
	return std::find(m_SkillList.begin(), m_SkillList.end(), id) != m_SkillList.end();
}

bool CPlayer::IsEnableSkill(std::string key) const
{
	std::map<int, SSkillInfo>& records = CCharacterManager::GetInstance()->m_mapSkillInfo;
	for (int id : m_SkillList)
		if (records[id].Key == key)
			return true;
	return false;
}

void CPlayer::PopupSkillProcess()
{
	if (s_pGameHooks)
		s_pGameHooks->OnMenuEvent(LearnedSkillMenuEvent);
}
