/*
 * Holds the shard snapshots mounted in one piece of equipment and adds up their bonuses. Mounting
 * copies the item's values into a slot, so later changes to the item do not reach the holder. The
 * ability sums are separate state: mounting and removing leave them alone, and SetShardAbility has
 * to run before GetShardAbility reflects the slots.
 */
#include "game/rpg/CItemShard.h"

#include <algorithm>

#include "core/os.h"
#include "game/rpg/BonusValue.h"

using pelune::u16;
using pelune::u32;

CItemShard::CItemShard() {}

CItemShard::CItemShard(const u32& serial, const u32& count, const u32& id)
{
	if (serial == 0)
		return;
	m_nSerial = serial;
	// Set before Init, whose warning prints the id.
	m_nItemID = id;
	Init(count);
}

void CItemShard::Init(u32 count)
{
	if (count > MaxSlots)
		pelune::os::Printer::logf(pelune::ELL_WARNING, "Item %u claims %u shard slots; it gets %u", m_nItemID,
			count, MaxSlots);
	m_nSlotCount = std::min(count, MaxSlots);
	for (u32 i = 0; i < m_nSlotCount; ++i)
		m_Slots[i] = ItemShard();
}

void CItemShard::Clear()
{
	m_nSlotCount = 0;
	m_nSerial = 0;
	m_nItemID = 0;
	m_Ability = GameCommon::SCharStat();
}

ItemShard CItemShard::ItemToShard(const CItem& item)
{
	const GameCommon::SCharStat& s = item.m_Stat;
	ItemShard shard;
	shard.ID = item.m_nID;
	shard.Skill = item.m_strSkill;
	shard.HP = BonusValue(s.HP);
	shard.MP = BonusValue(s.MP);
	shard.Attack = s.Attack;
	shard.Defence = s.Defence;
	shard.Accuracy = s.Accuracy;
	shard.MagicAttack = s.MagicAttack;
	shard.MagicDefence = s.MagicDefence;
	shard.Evade = s.Evade;
	shard.Critical = s.Critical;
	shard.CriticalDamage = s.CriticalDamage;
	// Kept so that CItemShardManager::RemoveShardToSlot can give the shard back under its own
	// serial.
	shard.Serial = item.m_nSerial;
	return shard;
}

CItem CItemShard::ShardToItem(const ItemShard& shard)
{
	CItem item;
	item.m_nID = shard.ID;
	return item;
}

int CItemShard::SetItemShard(const u32& slot, const CItem& item)
{
	if (slot >= m_nSlotCount)
		return 0;
	m_Slots[slot] = ItemToShard(item);
	return 1;
}

int CItemShard::RemoveItemShard(u32 slot)
{
	if (slot >= m_nSlotCount)
		return 0;
	m_Slots[slot] = ItemShard();
	return 1;
}

// The pointer reads the slot's own string, so it ends with the holder or with the next change of
// the slot; do not take it from a temporary copy.
const char* CItemShard::GetShardSkill(u32 slot) const { return slot < MaxSlots ? m_Slots[slot].Skill.c_str() : ""; }

void CItemShard::SetShardAbility()
{
	m_Ability = GameCommon::SCharStat();
	GameCommon::SCharStat& a = m_Ability;
	for (u32 i = 0; i < m_nSlotCount; ++i)
	{
		const ItemShard& s = m_Slots[i];
		// Id 32500 leaves 2500 and is skipped; 31500 leaves 1500 and is summed.
		if (s.ID % 10000 >= 2000 && s.ID % 10000 <= 2999)
			continue;
		a.MaxHP += s.HP;
		a.MaxMP += s.MP;
		// The u16 sums wrap at 65536: 65000 + 1000 gives 464.
		a.Attack = u16(a.Attack + s.Attack);
		a.Defence = u16(a.Defence + s.Defence);
		a.Accuracy = u16(a.Accuracy + s.Accuracy);
		a.MagicAttack = u16(a.MagicAttack + s.MagicAttack);
		a.MagicDefence = u16(a.MagicDefence + s.MagicDefence);
		a.Evade = u16(a.Evade + s.Evade);
		a.Critical = u16(a.Critical + s.Critical);
		a.CriticalDamage = u16(a.CriticalDamage + s.CriticalDamage);
	}
}
