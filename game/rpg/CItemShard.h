#ifndef KV_GAME_RPG_CITEMSHARD_H
#define KV_GAME_RPG_CITEMSHARD_H

#include "game/rpg/CItem.h"
#include "game/rpg/ItemShard.h"

//! The shard holder of one piece of equipment, keyed by the item's serial: up to three
//! slots of mounted shard snapshots. A value: copies share nothing.
class CItemShard
{
public:
	static constexpr pelune::u32 MaxSlots = 3;

	//! The empty holder: no serial, no slots.
	CItemShard();
	//! A holder of count slots; serial 0 leaves it the empty holder.
	CItemShard(const pelune::u32& serial, const pelune::u32& count, const pelune::u32& id);
	virtual ~CItemShard() { Clear(); }

	//! count slots (at most 3), each the empty record.
	void Init(pelune::u32 count);
	//! Forgets slot count, serial and item id; the slot records stay as they are.
	void Clear();

	static ItemShard ItemToShard(const CItem& item);
	static CItem ShardToItem(const ItemShard& shard);

	//! Mounts item into the slot, whatever was there; 0 when the slot is not in use.
	int SetItemShard(const pelune::u32& slot, const CItem& item);
	int RemoveItemShard(pelune::u32 slot);
	//! The skill name in a slot (0 to 2), whatever the slot count; "" past slot 2.
	const char* GetShardSkill(pelune::u32 slot) const;

	//! Sums the mounted shards into the ability block; kind-2 shards are percentages
	//! and left out.
	void SetShardAbility();
	GameCommon::SCharStat GetShardAbility() const { return m_Ability; }

	pelune::u32 GetSlotCount() const { return m_nSlotCount; }
	pelune::u32 GetSerial() const { return m_nSerial; }
	pelune::u32 GetItemID() const { return m_nItemID; }
	//! The record of a slot (0 to 2); slot 0 past that.
	const ItemShard& GetSlot(pelune::u32 slot) const { return m_Slots[slot < MaxSlots ? slot : 0]; }

private:
	pelune::u32 m_nSlotCount = 0;
	pelune::u32 m_nSerial = 0;
	pelune::u32 m_nItemID = 0;
	ItemShard m_Slots[MaxSlots];
	GameCommon::SCharStat m_Ability;
};

#endif
