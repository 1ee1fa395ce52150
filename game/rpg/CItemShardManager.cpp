/*
 * Keeps the shard holders in one list and moves shards in and out of their slots by equipment
 * serial. Lookups search the list from the front; callers outside get copies, and slots change
 * through AddShardToSlot and RemoveShardToSlot. A piece needs AddItem before a shard can be
 * mounted.
 */
#include "game/rpg/CItemShardManager.h"

#include <algorithm>

#include "game/data/CTextManager.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/IFieldPopup.h"
#include "game/rpg/ItemId.h"
#include "game/rpg/TextFormat.h"

using pelune::u32;

// The pointer goes into the vector and may dangle once AddItem or RemoveItem changes the list, so
// it is not to be kept between calls.
const CItemShard* CItemShardManager::find(u32 serial) const
{
	for (const CItemShard& holder : m_vecShards)
		if (holder.GetSerial() == serial)
			return &holder;
	return nullptr;
}

CItemShard* CItemShardManager::find(u32 serial)
{
	return const_cast<CItemShard*>(static_cast<const CItemShardManager*>(this)->find(serial));
}

int CItemShardManager::AddItem(const CItem& item)
{
	// Serial 0 keys nothing: such a holder would stay empty and never be found.
	if (item.m_nShardSlots == 0 || item.m_nSerial == 0)
		return 0;
	m_vecShards.emplace_back(item.m_nSerial, item.m_nShardSlots, item.m_nID);
	return 1;
}

int CItemShardManager::IsFindItem(u32 serial) const { return find(serial) ? 1 : 0; }

std::optional<CItemShard> CItemShardManager::GetItemShard(u32 serial) const
{
	const CItemShard* holder = find(serial);
	return holder ? std::optional<CItemShard>(*holder) : std::nullopt;
}

CItemShard CItemShardManager::GetItemShard_Type(u32 serial) const
{
	const CItemShard* holder = find(serial);
	return holder ? *holder : CItemShard();
}

u32 CItemShardManager::GetShardItemID(u32 serial) const
{
	const CItemShard* holder = find(serial);
	return holder ? holder->GetItemID() : 0;
}

u32 CItemShardManager::GetShardSlotItemID(u32 serial, u32 slot) const
{
	const CItemShard* holder = find(serial);
	// GetSlot answers slot 0 for a slot past the last, so without the bound a wrong slot would
	// report slot 0's shard.
	return holder && slot < CItemShard::MaxSlots ? holder->GetSlot(slot).ID : 0;
}

int CItemShardManager::IsShardSlot(u32 serial, u32 slot) const { return GetShardSlotItemID(serial, slot) != 0 ? 1 : 0; }

int CItemShardManager::AddShardToSlot(u32 serial, u32 slot, const CItem& shard)
{
	CItemShard* holder = find(serial);
	// This bound is the array's, not the holder's own count. SetItemShard checks the count, so
	// slot 2 of a two-slot holder is refused there.
	if (!holder || slot >= CItemShard::MaxSlots || holder->GetSlot(slot).ID != 0)
		return 0;
	return holder->SetItemShard(slot, shard);
}

CItem CItemShardManager::RemoveShardToSlot(u32 serial, u32 slot)
{
	CItemShard* holder = find(serial);
	if (!holder || slot >= CItemShard::MaxSlots || holder->GetSlot(slot).ID == 0)
		return CItem();
	// A reference into the slot, so id and serial must be read before RemoveItemShard empties it.
	// The item is rebuilt from the table record, and the stored serial restores its identity.
	const ItemShard& mounted = holder->GetSlot(slot);
	CItem shard = Singleton<CItemManager>::GetInstance()->GetItem(mounted.ID);
	shard.m_nSerial = mounted.Serial;
	holder->RemoveItemShard(slot);
	return shard;
}

int CItemShardManager::RemoveItem(u32 serial)
{
	const auto it = std::find_if(m_vecShards.begin(), m_vecShards.end(),
		[serial](const CItemShard& holder) { return holder.GetSerial() == serial; });
	if (it == m_vecShards.end())
		return 0;
	// Shards still mounted go with the holder; take them out first to keep them.
	m_vecShards.erase(it);
	return 1;
}

GameCommon::SCharStat CItemShardManager::GetShardAvility(u32 serial) const
{
	const CItemShard* holder = find(serial);
	return holder ? holder->GetShardAbility() : GameCommon::SCharStat();
}

std::vector<CItemShard> CItemShardManager::GetShardList(u32 tab) const
{
	const u32 type = GetTypeNumber(tab);
	std::vector<CItemShard> list;
	// A serial is id x 10000 plus 0..9999, so dividing restores the id: 120010007 gives 12001,
	// sub-type 2. Sub-types are single digits, so type 9999 gives an empty list.
	for (const CItemShard& holder : m_vecShards)
		if (ItemId::SubType(holder.GetSerial() / 10000) == type)
			list.push_back(holder);
	return list;
}

u32 CItemShardManager::GetTypeNumber(u32 tab)
{
	// Accessories have no shard slots: their tab is none.
	return tab < ItemId::EquipmentTabs - 1 ? ItemId::TabSubType(tab, 9999) : 9999;
}

void CItemShardManager::UI_AddShardPopup(u32, u32, u32 shardId) const
{
	const CTextManager* texts = Singleton<CTextManager>::GetInstance();
	const std::string name = Singleton<CItemManager>::GetInstance()->GetItemUIName(shardId);
	IFieldPopup::Show(ShardPopupProcess, FormatText(texts->GetStr(2198), {name}), texts->GetStr(1082));
}
