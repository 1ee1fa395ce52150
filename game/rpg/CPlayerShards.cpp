// What mounted shards and the worn accessory's option do to a party member, and the
// member's mounting, exchanging and dismounting of shards.
#include <cmath>
#include <optional>

#include "core/os.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/ItemId.h"

using pelune::u32;

namespace
{
CInventory& shardInventory() { return *Singleton<CInventory>::GetInstance(); }
CItemShardManager& shardHolders() { return *Singleton<CItemShardManager>::GetInstance(); }
const CItemManager& shardTable() { return *Singleton<CItemManager>::GetInstance(); }

const u32 ShardClass = 3;
const u32 ShardAccessorySlot = 3;
//! The slots whose items carry shards: helmet, armour, weapon.
const u32 ShardCarryingSlots = 3;

enum
{
	ShardKindSkill = 1,
	ShardKindRecovery = 3,
	ShardKindBuff = 4,
	ShardKindElement = 5,
	ShardKindNormalSkill = 6,
	ShardKindExpGold = 7
};

enum
{
	AccessoryImmunity = 1,
	AccessoryHalved = 2,
	AccessoryAbsorb = 3,
	AccessorySkill = 4
};

u32 shardAccessoryOption(u32 id) { return (id % 1000) / 100; }
bool shardHasAccessoryOption(u32 id) { return id != 0 && shardAccessoryOption(id) >= 1 && shardAccessoryOption(id) <= 4; }

//! The element type and amount of an item's element value: 2.25 is Water, 25.
void shardElementOf(float value, u32& type, float& amount)
{
	const float whole = std::trunc(value);
	type = whole >= 0.0f && whole < 10.0f ? u32(whole) : 0;
	amount = (value - whole) * 100.0f;
}

//! The condition flag a shard of this kind switches on, or "" for none.
std::string shardFlagOf(u32 id)
{
	switch (ItemId::SubType(id))
	{
	case ShardKindBuff:
	{
		const std::string key = shardTable().GetItemSkill(id);
		return key == "npt" ? std::string() : key;
	}
	case ShardKindNormalSkill:
		return shardTable().GetItemSkill(id);
	case ShardKindExpGold:
		switch ((id % 1000) / 100)
		{
		case 1: return "money up";
		case 2: return "exp up";
		default: return "";
		}
	default:
		return "";
	}
}

//! Whether a shard mounted on a worn item other than the one of exceptSerial still switches
//! the flag on.
bool shardFlagStillGiven(const CItemEquipment& worn, const std::string& flag, u32 exceptSerial)
{
	for (u32 slot = 0; slot < ShardCarryingSlots; ++slot)
	{
		const u32 serial = worn.GetEquipmentSerial(slot);
		if (!worn.IsEquipmentItem(slot) || serial == 0 || serial == exceptSerial)
			continue;
		const std::optional<CItemShard> holder = shardHolders().GetItemShard(serial);
		if (!holder)
			continue;
		for (u32 s = 0; s < holder->GetSlotCount(); ++s)
		{
			const u32 id = holder->GetSlot(s).ID;
			if (id != 0 && shardFlagOf(id) == flag)
				return true;
		}
	}
	return false;
}

//! A shard as it enters the inventory: one unit in the first free slot, keeping its serial.
//! False when there is no room, and then nothing is placed.
bool shardToInventory(const CItem& shard)
{
	if (shard.m_nID == 0)
		return true;
	const int slot = shardInventory().FindEmptySlot();
	if (slot < 0)
		return false;
	CItem unit = shard;
	unit.m_nCount = 1;
	return shardInventory().AddItem(unit, slot, 1) != 0;
}

bool shardInventoryHasRoom() { return shardInventory().FindEmptySlot() >= 0; }

bool shardReturnSlotValid(int slot) { return slot >= 0 && u32(slot) < CInventory::MaxSlots; }

//! Whether the holder of serial has the slot in use and it is empty.
bool shardSlotFree(u32 serial, u32 slot)
{
	const std::optional<CItemShard> holder = shardHolders().GetItemShard(serial);
	return holder && slot < holder->GetSlotCount() && holder->GetSlot(slot).ID == 0;
}

bool shardIsShard(const CItem& item) { return item.m_nID != 0 && ItemId::Class(item.m_nID) == ShardClass; }

void shardLogNoRoom(u32 id)
{
	pelune::os::Printer::logf(pelune::ELL_WARNING, "Inventory full: shard %u stays mounted", id);
}

//! Takes the shard off a holder's slot and ends what it gave; an empty item when none came off.
CItem shardTakeOff(CPlayer& player, u32 serial, u32 shardSlot)
{
	const CItem shard = shardHolders().RemoveShardToSlot(serial, shardSlot);
	if (shard.m_nID != 0)
		player.DeleteShardOption_Shard(shard.m_nID);
	return shard;
}

//! Puts shard in place of old (already taken off the holder): freeShard empties the new
//! shard's inventory slot first, so the old one always finds room. When the slot refuses
//! it, the new shard goes back to the inventory.
template <typename FreeShard>
bool shardPutInstead(CPlayer& player, u32 serial, u32 shardSlot, const CItem& old, const CItem& shard,
	FreeShard freeShard)
{
	freeShard();
	shardToInventory(old);
	if (shardHolders().AddShardToSlot(serial, shardSlot, shard))
		return true;
	shardToInventory(shard);
	player.UpdateAbility();
	return false;
}
} // namespace

namespace shard_effects
{

//! What a shard of its kind gives (on) or takes back (off).
void apply(CPlayer& player, unsigned id, bool on)
{
	switch (ItemId::SubType(id))
	{
	case ShardKindSkill:
		if (on)
			player.UpdateSkill(shardTable().GetItemSkill(id));
		else
			player.DeleteSkill_Shard(id);
		break;
	case ShardKindRecovery: on ? player.UpdateRecoveryHMP(id) : player.DeleteRecoveryHMP(id); break;
	case ShardKindBuff: on ? player.UpdateShardBuff(id) : player.DeleteShardBuff(id); break;
	case ShardKindElement: on ? player.UpdateElementShard(id) : player.DeleteElementShard(id); break;
	case ShardKindNormalSkill: on ? player.UpdateNormalSkillShard(id) : player.DeleteNormalSkillShard(id); break;
	case ShardKindExpGold: on ? player.UpdatePercentExpGold(id) : player.DeletePercentExpGold(id); break;
	default: break;
	}
}

//! The shard's regeneration, added (sign 1) or taken back (sign -1).
void addRecovery(GameCommon::SCharStat& stat, unsigned id, float sign)
{
	const CItem shard = shardTable().GetItem(u32(id));
	stat.HPRegen += sign * std::trunc(shard.m_Stat.HP);
	stat.MPRegen += sign * std::trunc(shard.m_Stat.MP);
}

//! The shard's element amount in the first column, added (sign 1) or taken back (sign -1).
void addElement(GameCommon::SCharStat& stat, unsigned id, float sign)
{
	u32 type = 0;
	float amount = 0.0f;
	shardElementOf(shardTable().GetItemElement(u32(id)), type, amount);
	stat.Elements.SetElement(CPlayer::ConvertIDToString_Element(type), 0, sign * amount);
}

} // namespace shard_effects

namespace shard_mounting
{

//! The item worn in a shard-carrying slot when it has shard slots.
std::optional<CItem> carrier(const CPlayer& player, const CItemEquipment& worn, unsigned slot)
{
	if (slot >= ShardCarryingSlots || !worn.IsEquipmentItem(slot))
		return std::nullopt;
	const CItem equipment = player.GetEquipmentItem(slot);
	if (equipment.m_nShardSlots == 0)
		return std::nullopt;
	return equipment;
}

//! Whether the item has a shard holder, made for it when it had none.
bool holderReady(const CItem& equipment)
{
	return shardHolders().IsFindItem(equipment.m_nSerial) || shardHolders().AddItem(equipment);
}

//! What the newly mounted shard gives, in the member's ability; true.
bool mounted(CPlayer& player, u32 id)
{
	player.UpdateShardOption_Shard(id);
	player.UpdateAbility();
	return true;
}

} // namespace shard_mounting

// --- effects ---

void CPlayer::UpdateShardOption(unsigned serial)
{
	if (serial == 0)
		return;
	const std::optional<CItemShard> holder = shardHolders().GetItemShard(serial);
	if (!holder)
		return;
	for (u32 s = 0; s < holder->GetSlotCount(); ++s)
		if (holder->GetSlot(s).ID != 0)
			UpdateShardOption_Shard(holder->GetSlot(s).ID);
	UpdateAbility();
}

void CPlayer::DeleteShardOption(unsigned serial)
{
	if (serial == 0)
		return;
	const CItemShard holder = shardHolders().GetItemShard_Type(serial);
	for (u32 s = 0; s < holder.GetSlotCount(); ++s)
	{
		const u32 id = holder.GetSlot(s).ID;
		if (id == 0)
			continue;
		// The shards stay on their item: only what they gave this member ends, and what
		// another worn item's shard gives stays.
		switch (ItemId::SubType(id))
		{
		case ShardKindSkill:
			removeSkill(shardTable().GetItemSkill(id), serial);
			break;
		case ShardKindBuff:
		case ShardKindNormalSkill:
		case ShardKindExpGold:
		{
			const std::string flag = shardFlagOf(id);
			if (!flag.empty() && !shardFlagStillGiven(*m_pEquipment, flag, serial))
				SetDeBuff(flag, false);
			break;
		}
		default:
			DeleteShardOption_Shard(id);
			break;
		}
	}
	UpdateAbility();
}

void CPlayer::UpdateShardOption_Shard(unsigned id) { shard_effects::apply(*this, id, true); }

void CPlayer::DeleteShardOption_Shard(unsigned id) { shard_effects::apply(*this, id, false); }

void CPlayer::UpdateRecoveryHMP(unsigned id) { shard_effects::addRecovery(m_Stat, id, 1.0f); }

void CPlayer::DeleteRecoveryHMP(unsigned id) { shard_effects::addRecovery(m_Stat, id, -1.0f); }

void CPlayer::UpdateShardBuff(unsigned id)
{
	const std::string flag = shardFlagOf(id);
	if (!flag.empty())
		SetDeBuff(flag, true);
}

void CPlayer::DeleteShardBuff(unsigned id)
{
	const std::string flag = shardFlagOf(id);
	if (!flag.empty() && !shardFlagStillGiven(*m_pEquipment, flag, 0))
		SetDeBuff(flag, false);
}

void CPlayer::UpdateElementShard(unsigned id) { shard_effects::addElement(m_Stat, id, 1.0f); }

void CPlayer::DeleteElementShard(unsigned id) { shard_effects::addElement(m_Stat, id, -1.0f); }

void CPlayer::UpdateNormalSkillShard(unsigned id) { UpdateShardBuff(id); }

void CPlayer::DeleteNormalSkillShard(unsigned id) { DeleteShardBuff(id); }

void CPlayer::UpdatePercentExpGold(unsigned id) { UpdateShardBuff(id); }

void CPlayer::DeletePercentExpGold(unsigned id) { DeleteShardBuff(id); }

void CPlayer::UseItemAccessoryOption(unsigned replacedId)
{
	// Undo exactly what the option of the accessory worn before gave: immunities go back to
	// what the character has by itself, the element column loses only the amount added.
	SAccessoryEffect& applied = m_AccessoryEffect;
	if (!applied.Immunity.empty())
	{
		const GameCommon::DeBuff& own = CCharacterManager::GetInstance()->m_mapCharInfo[m_Name].Stat.Conditions;
		GameCommon::DeBuff& conditions = m_Stat.Conditions;
		if (applied.Immunity == "All" || applied.Immunity == "all")
		{
			for (auto& entry : conditions.Immunities)
				entry.second = own.IsImmune(entry.first);
		}
		else
			conditions.Immunities[applied.Immunity] = own.IsImmune(applied.Immunity);
	}
	if (applied.Element > 0 && applied.Element < GameCommon::Element::Count)
	{
		GameCommon::Element::SEntry& entry = m_Stat.Elements.Entries[applied.Element];
		float& column = applied.Column == 1 ? entry.Halved : entry.Absorb;
		column -= applied.Amount;
	}
	applied = SAccessoryEffect();
	if (shardHasAccessoryOption(replacedId) && shardAccessoryOption(replacedId) == AccessorySkill)
		RemoveSkill(shardTable().GetItemSkill(replacedId));

	const CItem worn = GetEquipmentItem(ShardAccessorySlot);
	if (!shardHasAccessoryOption(worn.m_nID))
		return;
	switch (shardAccessoryOption(worn.m_nID))
	{
	case AccessoryImmunity:
	{
		const std::string name = ConvertIDToString_DeBuff(worn.m_nChangeCondition);
		if (name.empty())
			break;
		const bool all = name == "All";
		if (all || !m_Stat.Conditions.IsImmune(name))
			applied.Immunity = name;
		m_Stat.Conditions.SetImmune(name, true);
		break;
	}
	case AccessoryHalved:
	case AccessoryAbsorb:
	{
		u32 type = 0;
		float amount = 0.0f;
		shardElementOf(worn.m_fElement, type, amount);
		const int index = GameCommon::Element::IndexOf(ConvertIDToString_Element(type));
		if (index == 0)
			break;
		const unsigned column = shardAccessoryOption(worn.m_nID) == AccessoryHalved ? 1 : 2;
		GameCommon::Element::SEntry& entry = m_Stat.Elements.Entries[index];
		const float before = column == 1 ? entry.Halved : entry.Absorb;
		m_Stat.Elements.SetElement(ConvertIDToString_Element(type), column, amount);
		applied.Element = index;
		applied.Column = column;
		// Halved stops at 100: only what really went in comes out again.
		applied.Amount = (column == 1 ? entry.Halved : entry.Absorb) - before;
		break;
	}
	case AccessorySkill:
		UpdateSkill(worn.m_strSkill);
		break;
	default:
		break;
	}
}

// --- mounting and dismounting ---

bool CPlayer::AddMountShardToEquipment_UI(unsigned serial, unsigned shardSlot, unsigned shardSerial)
{
	// Everything is checked before anything moves: the shard is in the inventory, the item
	// is worn (or has a holder), the slot is in use, and a shard taken out has somewhere to go.
	const CItem shard = shardSerial != 0 ? shardInventory().GetItem_Serial(shardSerial) : CItem();
	if (!shardIsShard(shard) || serial == 0)
		return false;
	if (!shardHolders().IsFindItem(serial))
	{
		const CItem worn = m_pEquipment->GetEquipmentItem_Serial(serial);
		if (worn.m_nID == 0 || !shardHolders().AddItem(worn))
			return false;
	}
	const std::optional<CItemShard> holder = shardHolders().GetItemShard(serial);
	if (!holder || shardSlot >= holder->GetSlotCount())
		return false;

	CItem old;
	if (holder->GetSlot(shardSlot).ID != 0)
	{
		old = shardTakeOff(*this, serial, shardSlot);
		if (old.m_nID == 0)
			return false;
	}
	if (!shardPutInstead(*this, serial, shardSlot, old, shard,
			[shardSerial] { shardInventory().RemoveItemSerial(shardSerial, 1); }))
		return false;
	shardHolders().UI_AddShardPopup(holder->GetItemID(), shardSlot, shard.m_nID);
	return shard_mounting::mounted(*this, shard.m_nID);
}

bool CPlayer::AddMountShardToEquipment(unsigned equipmentSlot, unsigned inventorySlot, unsigned shardSlot)
{
	const std::optional<CItem> carrier = shard_mounting::carrier(*this, *m_pEquipment, equipmentSlot);
	if (!carrier)
		return false;
	const CItem& equipment = *carrier;
	const CItem shard = *shardInventory().GetInventoryItem(inventorySlot);
	if (!shardIsShard(shard) || !shard_mounting::holderReady(equipment))
		return false;
	// An occupied slot refuses the shard, and then it stays in the inventory.
	if (!shardSlotFree(equipment.m_nSerial, shardSlot) ||
		!shardHolders().AddShardToSlot(equipment.m_nSerial, shardSlot, shard))
		return false;
	shardHolders().UI_AddShardPopup(equipment.m_nID, shardSlot, shard.m_nID);
	shardInventory().RemoveItem(inventorySlot, 1);
	return shard_mounting::mounted(*this, shard.m_nID);
}

bool CPlayer::AddShardInEquipment(unsigned equipmentSlot, unsigned shardId, unsigned shardSlot)
{
	const std::optional<CItem> carrier = shard_mounting::carrier(*this, *m_pEquipment, equipmentSlot);
	if (!carrier || !shard_mounting::holderReady(*carrier))
		return false;
	const CItem& equipment = *carrier;
	const CItem shard = shardTable().GetItem(u32(shardId));
	if (!shardIsShard(shard))
		return false;
	if (!shardHolders().AddShardToSlot(equipment.m_nSerial, shardSlot, shard))
		return false;
	return shard_mounting::mounted(*this, shard.m_nID);
}

bool CPlayer::ChangeShardToEquipment(unsigned equipmentSlot, unsigned shardId, unsigned shardSlot, int returnSlot)
{
	const std::optional<CItem> carrier = shard_mounting::carrier(*this, *m_pEquipment, equipmentSlot);
	if (!carrier)
		return false;
	const CItem& equipment = *carrier;
	const CItem shard = shardTable().GetItem(u32(shardId));
	if (!shardIsShard(shard))
		return false;
	const bool keep = shardReturnSlotValid(returnSlot);
	if (shardHolders().IsShardSlot(equipment.m_nSerial, shardSlot))
	{
		// A shard that is to be kept needs a free slot; without one it stays mounted.
		if (keep && !shardInventoryHasRoom())
		{
			shardLogNoRoom(shardHolders().GetShardSlotItemID(equipment.m_nSerial, shardSlot));
			return false;
		}
		const CItem old = shardTakeOff(*this, equipment.m_nSerial, shardSlot);
		if (old.m_nID == 0)
			return false;
		UpdateAbility();
		if (keep)
			shardToInventory(old);
	}
	if (!shard_mounting::holderReady(equipment))
		return false;
	if (!shardHolders().AddShardToSlot(equipment.m_nSerial, shardSlot, shard))
		return false;
	return shard_mounting::mounted(*this, shard.m_nID);
}

bool CPlayer::ChangeShard(unsigned serial, unsigned shardSlot, unsigned inventorySlot)
{
	if (serial == 0 || !shardHolders().IsFindItem(serial))
		return false;
	const CItem shard = *shardInventory().GetInventoryItem(inventorySlot);
	if (!shardIsShard(shard))
		return false;
	const std::optional<CItemShard> holder = shardHolders().GetItemShard(serial);
	if (!holder || shardSlot >= holder->GetSlotCount() || holder->GetSlot(shardSlot).ID == 0)
		return false;
	const CItem old = shardTakeOff(*this, serial, shardSlot);
	if (old.m_nID == 0)
		return false;
	if (!shardPutInstead(*this, serial, shardSlot, old, shard,
			[inventorySlot] { shardInventory().RemoveItem(inventorySlot, 1); }))
		return false;
	return shard_mounting::mounted(*this, shard.m_nID);
}

bool CPlayer::RemoveShardToEquipment_UI(unsigned serial, unsigned shardSlot)
{
	if (serial == 0 || !shardHolders().IsShardSlot(serial, shardSlot))
		return false;
	if (!shardInventoryHasRoom())
	{
		shardLogNoRoom(shardHolders().GetShardSlotItemID(serial, shardSlot));
		return false;
	}
	const CItem shard = shardTakeOff(*this, serial, shardSlot);
	if (shard.m_nID == 0)
		return false;
	UpdateAbility();
	shardToInventory(shard);
	return true;
}

bool CPlayer::RemoveShardInEquipment(unsigned equipmentSlot, unsigned shardSlot, int returnSlot)
{
	const std::optional<CItem> carrier = shard_mounting::carrier(*this, *m_pEquipment, equipmentSlot);
	if (!carrier || !shardHolders().IsFindItem(carrier->m_nSerial))
		return false;
	const CItem& equipment = *carrier;
	const bool keep = shardReturnSlotValid(returnSlot);
	if (keep && shardHolders().IsShardSlot(equipment.m_nSerial, shardSlot) && !shardInventoryHasRoom())
	{
		shardLogNoRoom(shardHolders().GetShardSlotItemID(equipment.m_nSerial, shardSlot));
		return false;
	}
	const CItem shard = shardTakeOff(*this, equipment.m_nSerial, shardSlot);
	if (shard.m_nID == 0)
		return false;
	UpdateAbility();
	if (keep)
		shardToInventory(shard);
	return true;
}

bool CPlayer::RemoveShard(unsigned serial, unsigned shardSlot, unsigned inventorySlot)
{
	if (serial == 0 || !shardHolders().IsFindItem(serial))
		return false;
	if (inventorySlot >= CInventory::MaxSlots || shardInventory().GetItemSlotToItemId(inventorySlot) != 0)
		return false;
	const CItem shard = shardTakeOff(*this, serial, shardSlot);
	if (shard.m_nID == 0)
		return false;
	shardToInventory(shard);
	UpdateAbility();
	return true;
}

bool CPlayer::AddMountShardToInven(unsigned equipmentInventorySlot, unsigned shardInventorySlot, unsigned shardSlot)
{
	const CItem equipment = *shardInventory().GetInventoryItem(equipmentInventorySlot);
	const CItem shard = *shardInventory().GetInventoryItem(shardInventorySlot);
	if (equipment.m_nID == 0 || !ItemId::IsEquipment(equipment.m_nID) || equipment.m_nShardSlots == 0 ||
		!shardIsShard(shard))
		return false;
	if (!shard_mounting::holderReady(equipment))
		return false;
	if (!shardSlotFree(equipment.m_nSerial, shardSlot) ||
		!shardHolders().AddShardToSlot(equipment.m_nSerial, shardSlot, shard))
		return false;
	shardHolders().UI_AddShardPopup(equipment.m_nID, shardSlot, shard.m_nID);
	shardInventory().RemoveItem(shardInventorySlot, 1);
	return true;
}

void CPlayer::RemoveAllShard(unsigned serial)
{
	if (serial == 0)
		return;
	for (u32 slot = 0; slot < CItemShard::MaxSlots; ++slot)
	{
		if (!shardHolders().IsShardSlot(serial, slot))
			continue;
		// Without a free slot the shard stays on its item instead of being lost.
		if (!shardInventoryHasRoom())
		{
			shardLogNoRoom(shardHolders().GetShardSlotItemID(serial, slot));
			continue;
		}
		shardToInventory(shardHolders().RemoveShardToSlot(serial, slot));
	}
}

void CPlayer::RemoveShardListItem(const unsigned& serial)
{
	shardHolders().RemoveItem(serial);
}
