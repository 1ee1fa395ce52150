#ifndef KV_GAME_RPG_CITEMEQUIPMENT_H
#define KV_GAME_RPG_CITEMEQUIPMENT_H

#include "game/rpg/CItem.h"
#include "game/rpg/CItemShard.h"

//! What one party member wears: slot 0 helmet, 1 armor, 2 weapon, 3 accessory. The
//! screens' tabs are 0 weapon, 1 armor, 2 helmet, 3 accessory. The stat sums run over
//! the helmet, armor and weapon; the accessory works through its option instead.
class CItemEquipment
{
public:
	static constexpr pelune::u32 SlotCount = 4;

	CItemEquipment() { Init(); }
	virtual ~CItemEquipment() { Init(); }

	void Init();
	//! Wears item in the slot of its sub-type; 0 for another slot.
	int Add_Equipment(const pelune::u32& slot, const CItem& item);
	//! The notice of a newly worn item, shown in the field, at battle end and race end.
	void ShowAddItemPopUp(pelune::u32 slot) const;
	static void PopupProcess() {}

	static pelune::u32 GetEquipmentType_UI(pelune::u32 tab);
	CItem GetEquipmentItem_UI(pelune::u32 tab) const { return itemOfTab(tab); }
	//! The live item of a tab; past tab 3 a cleared spare.
	CItem& GetEquipmentItem(pelune::u32 tab);
	pelune::u32 GetEquipmentSerial_UI(pelune::u32 tab) const { return itemOfTab(tab).m_nSerial; }
	pelune::u32 GetEquipmentShardSlots_UI(pelune::u32 tab) const { return itemOfTab(tab).m_nShardSlots; }
	GameCommon::SCharStat GetEquipmentItemStat_UI(pelune::u32 tab) const { return itemOfTab(tab).m_Stat; }

	pelune::u32 GetEquipmentID(pelune::u32 slot) const { return item(slot).m_nID; }
	pelune::u32 GetEquipmentSerial(const pelune::u32& slot) const { return item(slot).m_nSerial; }
	int IsEquipmentItem(const pelune::u32& slot) const { return item(slot).m_nID != 0 ? 1 : 0; }
	pelune::u32 GetEquipmentShardSlots(pelune::u32 slot) const { return item(slot).m_nShardSlots; }
	GameCommon::SCharStat GetEquipmentItemStat(pelune::u32 slot) const { return item(slot).m_Stat; }
	//! The worn item with that serial, or the empty item (stack limit 1).
	CItem GetEquipmentItem_Serial(pelune::u32 serial) const;
	CItemShard GetEquipItemShard(pelune::u32 slot) const;

	pelune::u32 GetEquipmentHP() const;
	pelune::u32 GetEquipmentMP() const;
	pelune::u32 GetEquipmentAttack() const;
	pelune::u32 GetEquipmentDefence() const;
	pelune::u32 GetEquipmentAccuracy() const;
	pelune::u32 GetEquipmentMagicAttack() const;
	pelune::u32 GetEquipmentMagicDefence() const;
	pelune::u32 GetEquipmentEvade() const;
	pelune::u32 GetEquipmentCritical() const;
	pelune::u32 GetEquipmentCriticalDamage() const;

private:
	//! Slots and tabs past 3 read a cleared item rather than past the array.
	const CItem& item(pelune::u32 slot) const;
	const CItem& itemOfTab(pelune::u32 tab) const { return item(GetEquipmentType_UI(tab)); }
	template <class Stat>
	pelune::u32 sum(Stat stat) const;

	CItem m_Items[SlotCount];
	CItem m_Spare;
};

#endif
