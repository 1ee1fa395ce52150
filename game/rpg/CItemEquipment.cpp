/*
 * Keeps the four items a party member wears and answers for their stats, serials and shard
 * holders. An item's sub-type decides its slot, while the screens ask by tab, so tab queries pass
 * through GetEquipmentType_UI first. Most reads go through item(), which covers bad slots, and the
 * stat getters share one sum. A worn item is tied to its mounted shards only by its serial, looked
 * up in CItemShardManager.
 */
#include "game/rpg/CItemEquipment.h"

#include "game/data/CTextManager.h"
#include "game/rpg/BonusValue.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/IFieldPopup.h"
#include "game/rpg/IPartyState.h"
#include "game/rpg/ItemId.h"
#include "game/rpg/TextFormat.h"

using pelune::u32;

void CItemEquipment::Init()
{
	for (CItem& item : m_Items)
		item.Clear();
	m_Spare.Clear();
}

int CItemEquipment::Add_Equipment(const u32& slot, const CItem& item)
{
	// The slot must match the item's own sub-type: id 12001 has sub-type 2 and fits slot 2 alone.
	// The old item is overwritten, not returned, so a caller that wants it back must fetch it
	// first.
	if (slot >= SlotCount || ItemId::SubType(item.m_nID) != slot)
		return 0;
	m_Items[slot] = item;
	ShowAddItemPopUp(slot);
	return 1;
}

void CItemEquipment::ShowAddItemPopUp(u32 slot) const
{
	const int state = IPartyState::CurrentState();
	if ((state != 8 && state != 12 && state != 15) || slot >= SlotCount)
		return;
	const CTextManager* texts = Singleton<CTextManager>::GetInstance();
	const std::string name = Singleton<CItemManager>::GetInstance()->GetItemUIName(m_Items[slot].m_nID);
	// The slot texts follow each other from 2316, so slot 2 reads text 2318; a new slot order
	// would need the texts moved too.
	const std::string message = FormatText(texts->GetStr(2315), {name, texts->GetStr(2316 + slot)});
	IFieldPopup::Show(PopupProcess, message, texts->GetStr(1082));
}

u32 CItemEquipment::GetEquipmentType_UI(u32 tab)
{
	return tab < SlotCount ? ItemId::TabSubType(tab, SlotCount) : SlotCount;
}

const CItem& CItemEquipment::item(u32 slot) const
{
	// Handed out by reference, so it must outlive the call.
	static const CItem Empty;
	return slot < SlotCount ? m_Items[slot] : Empty;
}

CItem& CItemEquipment::GetEquipmentItem(u32 tab)
{
	if (tab < SlotCount)
		return m_Items[GetEquipmentType_UI(tab)];
	// Cleared on every bad tab, so what a caller wrote through an earlier reference does not come
	// back.
	m_Spare.Clear();
	return m_Spare;
}

CItem CItemEquipment::GetEquipmentItem_Serial(u32 serial) const
{
	for (u32 slot = 0; slot < SlotCount; ++slot)
		if (m_Items[slot].m_nSerial == serial)
			return m_Items[slot];
	return CItem(0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, 0.0f, 0, "", 0, 0, 0, 1, 0);
}

CItemShard CItemEquipment::GetEquipItemShard(u32 slot) const
{
	return Singleton<CItemShardManager>::GetInstance()->GetItemShard_Type(item(slot).m_nSerial);
}

template <class Stat>
u32 CItemEquipment::sum(Stat stat) const
{
	// Slot 3, the accessory, takes effect through its option and is not summed.
	return stat(m_Items[0].m_Stat) + stat(m_Items[1].m_Stat) + stat(m_Items[2].m_Stat);
}

u32 CItemEquipment::GetEquipmentHP() const
{
	return sum([](const GameCommon::SCharStat& s) { return BonusValue(s.HP); });
}

u32 CItemEquipment::GetEquipmentMP() const
{
	return sum([](const GameCommon::SCharStat& s) { return BonusValue(s.MP); });
}

#define KV_EQUIPMENT_SUM(Name)                                                                       \
	u32 CItemEquipment::GetEquipment##Name() const                                                   \
	{                                                                                                \
		return sum([](const GameCommon::SCharStat& s) { return u32(s.Name); });                      \
	}

KV_EQUIPMENT_SUM(Attack)
KV_EQUIPMENT_SUM(Defence)
KV_EQUIPMENT_SUM(Accuracy)
KV_EQUIPMENT_SUM(MagicAttack)
KV_EQUIPMENT_SUM(MagicDefence)
KV_EQUIPMENT_SUM(Evade)
KV_EQUIPMENT_SUM(Critical)
KV_EQUIPMENT_SUM(CriticalDamage)

#undef KV_EQUIPMENT_SUM
