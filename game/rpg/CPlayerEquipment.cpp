// What a party member wears: equipping from the inventory, from scripts and from a saved
// game, the automatic choice of the best items, and the views the screens read.
#include <cmath>
#include <optional>

#include "core/os.h"
#include "game/rpg/BonusValue.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/ItemId.h"

using pelune::u32;

namespace
{
CInventory& equipInventory() { return *Singleton<CInventory>::GetInstance(); }
const CItemManager& equipTable() { return *Singleton<CItemManager>::GetInstance(); }

const u32 EquipWeaponSlot = 2;
const u32 EquipAccessorySlot = 3;
//! What the searches for a best item start from: no candidate chosen.
const u32 EquipNoCandidate = 99999;

//! The writable slot: the equipment object hands out its items by screen index.
CItem& equipSlotItem(CItemEquipment& worn, u32 slot)
{
	// The screen order swaps 0 and 2: slot 2, the weapon, is index 0, and slot 0, the helmet, is
	// index 2. Writing through the reference changes the worn item directly.
	return worn.GetEquipmentItem(ItemId::TabSubType(slot, CItemEquipment::SlotCount));
}

//! One piece of equipment as it goes into a slot: a single unit with a serial.
CItem equipUnit(CItem item)
{
	// Works on its own copy, so a stack in the inventory keeps its count until the caller removes
	// one unit.
	item.m_nCount = 1;
	item.MakeSerial();
	return item;
}

//! Puts a replaced item into the first free slot, keeping its serial and so its shards.
bool equipReturnToInventory(const CItem& item)
{
	// Nothing was worn, so there is nothing to return and that counts as success.
	if (item.m_nID == 0)
		return true;
	const int slot = equipInventory().FindEmptySlot();
	if (slot < 0)
		return false;
	CItem unit = item;
	unit.m_nCount = 1;
	return equipInventory().AddItem(unit, slot, 1) != 0;
}

// Answers true when the change must be refused. Callers ask before touching the slot, so that
// equipReturnToInventory later finds a place; an empty equipment slot needs none.
bool equipNoRoomFor(const CItem& replaced)
{
	if (replaced.m_nID == 0 || equipInventory().FindEmptySlot() >= 0)
		return false;
	pelune::os::Printer::logf(pelune::ELL_WARNING, "Inventory full: item %u cannot be taken off", replaced.m_nID);
	return true;
}

//! Whether the inventory has a free slot for every shard mounted on serial.
bool equipRoomForShards(u32 serial)
{
	const std::optional<CItemShard> holder = Singleton<CItemShardManager>::GetInstance()->GetItemShard(serial);
	u32 mounted = 0;
	// Each comparison adds 0 or 1. A serial without a holder leaves the count at 0, and then there
	// is room even in a full inventory.
	for (u32 slot = 0; holder && slot < holder->GetSlotCount(); ++slot)
		mounted += holder->GetSlot(slot).ID != 0;
	u32 free = 0;
	// Stops as soon as enough free slots are found: for two shards, at the second empty slot.
	for (u32 slot = 0; slot < CInventory::MaxSlots && free < mounted; ++slot)
		free += equipInventory().GetItemSlotToItemId(slot) == 0;
	if (free >= mounted)
		return true;
	pelune::os::Printer::logf(pelune::ELL_WARNING, "Inventory full: the %u shards of item serial %u have no room",
		mounted, serial);
	return false;
}

u32 equipPercentOf(u32 base, double percent)
{
	// A base of 180 at 7 percent gives 12.6 and so 12.
	const double value = std::trunc(double(base) * percent * 0.01);
	if (!(value > 0.0))
		return 0;
	return value >= 4294967295.0 ? 0xFFFFFFFFu : u32(value);
}

// Takes 64 bits so that a 16-bit stat plus a 32-bit bonus cannot wrap before it is clamped.
pelune::u16 equipStat16(unsigned long long value) { return value > 0xFFFFu ? 0xFFFF : pelune::u16(value); }

//! The slot worn goes to, or CItemEquipment::SlotCount when the member may not wear it.
u32 equipWearSlot(const CPlayer& player, const CItem& worn)
{
	if (!player.MayWear(worn))
		return CItemEquipment::SlotCount;
	// SlotCount is the one refusal value, for a wrong owner as well as for a kind that has no
	// slot, so callers need a single test.
	const u32 slot = ItemId::SubType(worn.m_nID);
	return slot < CItemEquipment::SlotCount ? slot : CItemEquipment::SlotCount;
}
} // namespace

bool CPlayer::MayWear(const CItem& item) const
{
	return item.m_strOwner == "All" || item.m_strOwner == m_Name;
}

// Expects the new item to be in its slot already, because the weapon name is read back from there.
// The replaced id matters only for the accessory slot.
void CPlayer::afterEquipmentChange(unsigned slot, unsigned replacedAccessory, unsigned serial, bool recompute)
{
	if (slot == EquipWeaponSlot)
	{
		m_strWeaponName = GetEquipmentItem(slot).m_strName;
		SetWeapon(m_Name, false, "");
	}
	if (slot == EquipAccessorySlot)
		UseItemAccessoryOption(replacedAccessory);
	if (recompute)
		UpdateAbility();
	UpdateShardOption(serial);
}

// Does every check that can fail before it changes anything, then strips the old item's shards,
// moves both items and renews the effects. Callers pass a valid inventory slot.
bool CPlayer::changeFromInventory(unsigned inventorySlot, unsigned slot)
{
	// Held by value, because the inventory slot is emptied and refilled below.
	const CItem item = *equipInventory().GetInventoryItem(inventorySlot);
	if (item.m_nID == 0 || !MayWear(item))
		return false;
	const CItem worn = equipUnit(item);
	// Has to be read before Add_Equipment overwrites the slot.
	const CItem old = GetEquipmentItem(slot);
	// The old item's shards come off into free slots: without room for all, nothing changes.
	if (old.m_nSerial != 0 && !equipRoomForShards(old.m_nSerial))
		return false;
	if (!m_pEquipment->Add_Equipment(slot, worn))
		return false;
	// The effects end first, while the shards are still mounted on the old serial.
	DeleteShardOption(old.m_nSerial);
	RemoveAllShard(old.m_nSerial);
	// Emptied only after the shards have gone to free slots, so none of them can land here and the
	// place is left for the old item.
	equipInventory().RemoveItem(inventorySlot, 1);
	if (old.m_nID != 0)
	{
		CItem unit = old;
		unit.m_nCount = 1;
		equipInventory().AddItem(unit, int(inventorySlot), 1);
	}
	afterEquipmentChange(slot, old.m_nID, worn.m_nSerial, true);
	return true;
}

bool CPlayer::ChangeEquipment(unsigned id, unsigned slot, bool slotIsTab)
{
	// The caller may give a screen index instead of a slot; it is translated first, and the range
	// check then covers both forms.
	const u32 target = slotIsTab ? CInventory::GetItemType_UI(slot) : slot;
	if (target >= CItemEquipment::SlotCount)
		return false;
	const u32 from = equipInventory().GetItemIdToItemSlot(id);
	// Id 0 marks an empty place and must not match one; a search without a result is no valid slot
	// and is refused too.
	if (id == 0 || !equipInventory().IsItemSlot(int(from)))
		return false;
	return changeFromInventory(from, target);
}

// Unlike changeFromInventory, this leaves the old item's shards mounted, so no free slots are
// needed for them, and it demands that the item's kind equals the slot.
bool CPlayer::AddEquipment(unsigned inventorySlot, unsigned equipmentSlot)
{
	const CItem item = *equipInventory().GetInventoryItem(inventorySlot);
	if (item.m_nID == 0 || !MayWear(item))
		return false;
	if (equipmentSlot >= CItemEquipment::SlotCount || ItemId::SubType(item.m_nID) != equipmentSlot)
		return false;
	const CItem worn = equipUnit(item);
	const CItem old = GetEquipmentItem(equipmentSlot);
	if (!m_pEquipment->Add_Equipment(equipmentSlot, worn))
		return false;
	// One unit leaves before the old item is put into the same inventory slot.
	equipInventory().RemoveItem(inventorySlot, 1);
	if (old.m_nID != 0)
	{
		// The old item keeps its shards: only their effects on this member end.
		DeleteShardOption(old.m_nSerial);
		CItem unit = old;
		unit.m_nCount = 1;
		equipInventory().AddItem(unit, int(inventorySlot), 1);
	}
	afterEquipmentChange(equipmentSlot, old.m_nID, worn.m_nSerial, true);
	return true;
}

bool CPlayer::AddItemToEquipment(unsigned id)
{
	CItem item = equipTable().GetItem(u32(id));
	if (item.m_nID == 0 || !ItemId::IsEquipment(item.m_nID))
		return false;
	// A copy already in the inventory is the one put on, with its serial and shards; a
	// fresh item of the table is worn only when the inventory holds none.
	const u32 held = equipInventory().IsFindItemID(item.m_nID);
	const bool fromInventory = held != CInventory::NotFound;
	if (fromInventory)
		item = *equipInventory().GetInventoryItem(held);
	// The kind decides the slot, so the caller does not name one.
	const CItem worn = equipUnit(item);
	const u32 slot = equipWearSlot(*this, worn);
	if (slot >= CItemEquipment::SlotCount)
		return false;
	const CItem old = GetEquipmentItem(slot);
	// Room is a question only for a fresh item: an inventory copy vacates the place the old item
	// then takes.
	if (!fromInventory && equipNoRoomFor(old))
		return false;
	if (!m_pEquipment->Add_Equipment(slot, worn))
		return false;
	if (fromInventory)
		equipInventory().RemoveItem(held, 1);
	if (old.m_nID != 0)
	{
		// Only the effects on this member end; the shards stay on the old item's serial and travel
		// with it.
		DeleteShardOption(old.m_nSerial);
		if (fromInventory)
		{
			CItem unit = old;
			unit.m_nCount = 1;
			equipInventory().AddItem(unit, int(held), 1);
		}
		else
			equipReturnToInventory(old);
	}
	afterEquipmentChange(slot, old.m_nID, worn.m_nSerial, true);
	return true;
}

// Wears a fresh item of the table without looking for a copy in the inventory. Without replace, an
// occupied slot is refused.
bool CPlayer::AddItemToEquipment(std::string name, bool replace)
{
	const CItem item = equipTable().GetItem(name);
	if (item.m_nID == 0 || !ItemId::IsEquipment(item.m_nID))
		return false;
	const CItem worn = equipUnit(item);
	const u32 slot = equipWearSlot(*this, worn);
	if (slot >= CItemEquipment::SlotCount)
		return false;
	const CItem old = GetEquipmentItem(slot);
	// Has to precede the write below, which overwrites the old item at once.
	if (old.m_nID != 0 && (!replace || equipNoRoomFor(old)))
		return false;
	equipSlotItem(*m_pEquipment, slot) = worn;
	if (old.m_nID != 0)
	{
		DeleteShardOption(old.m_nSerial);
		// Goes to the first free slot, which the room check above has found to exist.
		equipReturnToInventory(old);
	}
	afterEquipmentChange(slot, old.m_nID, worn.m_nSerial, true);
	return true;
}

bool CPlayer::fillEmptySlot(CItem item)
{
	if (item.m_nID == 0 || !ItemId::IsEquipment(item.m_nID))
		return false;
	const CItem worn = equipUnit(item);
	const u32 slot = equipWearSlot(*this, worn);
	if (slot >= CItemEquipment::SlotCount)
		return false;
	// An occupied slot keeps its item, and nothing of the offered one takes effect.
	if (m_pEquipment->IsEquipmentItem(slot))
		return true;
	equipSlotItem(*m_pEquipment, slot) = worn;
	// The slot was empty, so there is no replaced accessory to withdraw.
	afterEquipmentChange(slot, 0, worn.m_nSerial, true);
	return true;
}

bool CPlayer::AddInitEquipment(std::string name)
{
	// A starting item never displaces one already worn: fillEmptySlot then returns true and
	// changes nothing.
	return fillEmptySlot(equipTable().GetItem(name));
}

bool CPlayer::AddItemToEquipment_Load(unsigned id, unsigned serial)
{
	if (id == 0)
		return false;
	CItem item = equipTable().GetItem(u32(id));
	// The saved serial is set before the item is worn, because the shards mounted on it are found
	// by serial.
	item.m_nSerial = serial;
	if (serial != 0)
		CItem::ReserveSerial(serial);
	return fillEmptySlot(item);
}

// For each slot, the worn item is the first champion and every candidate it meets may take its
// place. With attack and critical 10/5 worn, a 12/5 item wins; a later 11/9 item then loses,
// because 11 is below 12, so the order of the candidates matters.
bool CPlayer::AutoChangeEquipmentAll()
{
	for (u32 slot = 0; slot < CItemEquipment::SlotCount; ++slot)
	{
		const std::vector<CItem> candidates = equipInventory().GetItemEquipList(slot, m_Name);
		CItem best = GetEquipmentItem(slot);
		u32 bestId = EquipNoCandidate;
		for (const CItem& candidate : candidates)
			if (ItemVsItem(slot, best, candidate))
			{
				bestId = candidate.m_nID;
				best = candidate;
			}
		// Nothing beat the worn item, or the winner has the same id; in both cases the slot stays
		// as it is.
		if (bestId == EquipNoCandidate || bestId == m_pEquipment->GetEquipmentID(slot))
			continue;
		// The very copy that won is put on: copies of one id may carry different shards.
		const int bySerial = best.m_nSerial != 0 ? equipInventory().FindItemSlotFromSerial(best.m_nSerial) : -1;
		// Falls back to the first place found by id when the copy has no serial or the serial is
		// not found.
		const u32 from = bySerial >= 0 ? u32(bySerial) : equipInventory().GetItemIdToItemSlot(bestId);
		if (!equipInventory().IsItemSlot(int(from)))
			continue;
		// An occupied slot takes the full exchange, which may refuse for lack of room for shards;
		// the loop then goes on to the next slot.
		if (m_pEquipment->IsEquipmentItem(slot))
		{
			changeFromInventory(from, slot);
			continue;
		}
		const CItem worn = equipUnit(*equipInventory().GetInventoryItem(from));
		if (!m_pEquipment->Add_Equipment(slot, worn))
			continue;
		equipInventory().RemoveItem(from, 1);
		// Skips the stat computation here, since one call after the loop covers every slot filled
		// this way.
		afterEquipmentChange(slot, 0, worn.m_nSerial, false);
	}
	UpdateAbility();
	return true;
}

CItem CPlayer::GetEquipmentItem(unsigned slot) const
{
	// The screen order swaps weapon and helmet, so the same table turns a slot into its index.
	return slot < CItemEquipment::SlotCount ? m_pEquipment->GetEquipmentItem_UI(ItemId::TabSubType(slot, 0)) : CItem();
}

CItem CPlayer::GetEquipmentItem_UI(unsigned tab) const
{
	return m_pEquipment->GetEquipmentItem_UI(tab);
}

unsigned CPlayer::GetEquipmentSerial_UI(unsigned tab) const
{
	return m_pEquipment->GetEquipmentSerial_UI(tab);
}

unsigned CPlayer::GetEquipmentShardSlots_UI(unsigned tab) const
{
	return m_pEquipment->GetEquipmentShardSlots_UI(tab);
}

GameCommon::SCharStat CPlayer::GetAbilityEquipmentPart(unsigned slot) const
{
	return m_pEquipment->GetEquipmentItemStat(slot);
}

GameCommon::SCharStat CPlayer::GetAbilityEquipmentPart_UI(unsigned tab) const
{
	return m_pEquipment->GetEquipmentItemStat_UI(tab);
}

std::vector<CItem> CPlayer::GetItemEquipList_Inven(unsigned tab) const
{
	return equipInventory().GetItemTypeLIst_Inven(tab, m_Name);
}

// Builds the item as a screen shows it for this member, without changing the member. An accessory
// has its own percentages replaced by amounts; any other item keeps its table values and gets the
// amounts of the shards mounted on the serial added.
CItem CPlayer::SetStatPercentItem(unsigned id, unsigned serial) const
{
	CItem item = equipTable().GetItem(u32(id));
	const GameCommon::SCharStat base = GetDefaultAbility();
	GameCommon::SCharStat& s = item.m_Stat;
	const u32 code = u32(id) % 10000;
	if (code >= 3000 && code <= 3999)
	{
		// Of the accessories only those ending in 000 to 099 hold percentages: 3040 is converted,
		// 3140 is returned with its table values.
		if (code % 1000 > 99)
			return item;
		// At a level-table maximum of 855 HP, an entry of 10 percent becomes 85.
		s.HP = float(equipPercentOf(base.MaxHP, double(BonusValue(s.HP))));
		s.MP = float(equipPercentOf(base.MaxMP, double(BonusValue(s.MP))));
		s.Attack = equipStat16(equipPercentOf(base.Attack, s.Attack));
		s.Defence = equipStat16(equipPercentOf(base.Defence, s.Defence));
		s.Accuracy = equipStat16(equipPercentOf(base.Accuracy, s.Accuracy));
		s.Evade = equipStat16(equipPercentOf(base.Evade, s.Evade));
		s.Critical = equipStat16(equipPercentOf(base.Critical, s.Critical));
		s.MagicAttack = equipStat16(equipPercentOf(base.MagicAttack, s.MagicAttack));
		s.MagicDefence = equipStat16(equipPercentOf(base.MagicDefence, s.MagicDefence));
		return item;
	}
	const std::optional<CItemShard> holder = Singleton<CItemShardManager>::GetInstance()->GetItemShard(serial);
	// Without a holder there are no shards to add, and the table values are the answer.
	if (!holder)
		return item;
	for (u32 slot = 0; slot < holder->GetSlotCount(); ++slot)
	{
		const ItemShard& shard = holder->GetSlot(slot);
		// The last four digits tell the kind: 2000 to 2999 raise stats, 3000 to 3999 raise
		// regeneration, and other shards add nothing here.
		const u32 kind = shard.ID % 10000;
		if (shard.ID != 0 && kind >= 2000 && kind <= 2999)
		{
			// Percentages are taken of the level-table base and not of the running sum, so the
			// slot order does not change the bonus of a shard.
			s.HP += float(equipPercentOf(base.MaxHP, shard.HP));
			s.MP += float(equipPercentOf(base.MaxMP, shard.MP));
			// Widened before adding, so that 65500 plus 100 is clamped to 65535 instead of
			// wrapping.
			s.Attack = equipStat16((unsigned long long)s.Attack + equipPercentOf(base.Attack, shard.Attack));
			s.Defence = equipStat16((unsigned long long)s.Defence + equipPercentOf(base.Defence, shard.Defence));
			s.Accuracy = equipStat16((unsigned long long)s.Accuracy + equipPercentOf(base.Accuracy, shard.Accuracy));
			s.Evade = equipStat16((unsigned long long)s.Evade + equipPercentOf(base.Evade, shard.Evade));
			s.Critical = equipStat16((unsigned long long)s.Critical + equipPercentOf(base.Critical, shard.Critical));
			s.MagicAttack =
				equipStat16((unsigned long long)s.MagicAttack + equipPercentOf(base.MagicAttack, shard.MagicAttack));
			s.MagicDefence =
				equipStat16((unsigned long long)s.MagicDefence + equipPercentOf(base.MagicDefence, shard.MagicDefence));
		}
		else if (shard.ID != 0 && kind >= 3000 && kind <= 3999)
		{
			// The shard's HP and MP fields are percentages of the base regeneration here, cut to
			// whole numbers: 20 percent of 8 gives 1.6 and adds 1.
			s.HPRegen += float(std::trunc(double(base.HPRegen) * shard.HP * 0.01));
			s.MPRegen += float(std::trunc(double(base.MPRegen) * shard.MP * 0.01));
		}
	}
	return item;
}

// Measures both items with the values that matter for the slot and compares them pair by pair.
// This is no total order: of two items, each better in one value, neither beats the other.
bool CPlayer::ItemVsItem(unsigned slot, const CItem& current, const CItem& candidate) const
{
	if (slot >= CItemEquipment::SlotCount)
		return false;
	const CItemShardManager& holders = *Singleton<CItemShardManager>::GetInstance();
	auto measure = [&](const CItem& item, unsigned long long values[5]) -> int {
		const GameCommon::SCharStat& s = item.m_Stat;
		// Shards mounted on the serial count towards an item's worth; accessories are compared
		// without them.
		const GameCommon::SCharStat b =
			slot == EquipAccessorySlot ? GameCommon::SCharStat() : holders.GetShardAvility(item.m_nSerial);
		switch (slot)
		{
		case 0:
			values[0] = s.Defence + b.Defence;
			values[1] = s.MagicDefence + b.MagicDefence;
			values[2] = s.Accuracy + b.Accuracy;
			return 3;
		case 1:
			// The item gives its HP in HP, the shard sum in MaxHP; the sum is made in 64 bits so
			// that it cannot wrap.
			values[0] = (unsigned long long)BonusValue(s.HP) + b.MaxHP;
			values[1] = s.Defence + b.Defence;
			values[2] = s.MagicDefence + b.MagicDefence;
			return 3;
		case 2:
			values[0] = s.Attack + b.Attack;
			values[1] = s.MagicAttack + b.MagicAttack;
			values[2] = s.Critical + b.Critical;
			values[3] = s.Accuracy + b.Accuracy;
			values[4] = (unsigned long long)BonusValue(s.MP) + b.MaxMP;
			return 5;
		default:
			values[0] = s.Accuracy;
			values[1] = s.Defence;
			values[2] = BonusValue(s.HP);
			values[3] = BonusValue(s.MP);
			return 4;
		}
	};
	unsigned long long now[5] = {}, next[5] = {};
	// Both calls fill the same number of values, because that depends on the slot alone.
	const int count = measure(current, now);
	measure(candidate, next);
	bool larger = false;
	for (int i = 0; i < count; ++i)
	{
		// One smaller value decides against the candidate: 25, 5, 2 loses to 20, 5, 3 because 2 is
		// below 3.
		if (next[i] < now[i])
			return false;
		larger = larger || next[i] > now[i];
	}
	// Equal items give false, so the automatic choice does not exchange an item for its equal.
	return larger;
}
