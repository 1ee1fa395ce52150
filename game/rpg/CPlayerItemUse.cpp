// Consumables used on a party member outside battle, and the member's inventory shortcuts.
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CTrophyProc.h"
#include "game/rpg/ItemId.h"
#include "core/os.h"

using pelune::u32;

namespace
{
CInventory& useInventory() { return *Singleton<CInventory>::GetInstance(); }
const CItemManager& useTable() { return *Singleton<CItemManager>::GetInstance(); }

//! The trophy event of a used item.
const int UseTrophyItemUsed = 4;

// Matched against ItemId::SubType; any other value, such as 3, falls to the default branches and
// counts as not used.
enum
{
	UseKindRestore = 1,
	UseKindPercent = 2,
	UseKindCure = 4,
	UseKindSkill = 5,
	UseKindMount = 6
};

//! The mount items stay in the inventory when used.
bool useIsMountItem(u32 id) { return id % 10000 >= 6000 && id % 10000 <= 6999; }

// Caps from above only, so a value below zero passes through unchanged. The maxima are converted
// because the current values are floats.
void useClampHealth(GameCommon::SCharStat& s)
{
	if (s.HP > float(s.MaxHP))
		s.HP = float(s.MaxHP);
	if (s.MP > float(s.MaxMP))
		s.MP = float(s.MaxMP);
}

//! The condition a cure code clears; codes are taken whole, so combinations clear nothing.
const char* useCuredCondition(u32 code)
{
	switch (code)
	{
	case 1: return "Silence";
	case 2: return "Berserk";
	case 4: return "Confusion";
	case 8: return "Poison";
	case 16: return "Paralyze";
	case 32: return "Curse";
	default: return nullptr;
	}
}
} // namespace

// Applies the item to this member and reports whether it took effect. It leaves the inventory
// alone: the callers take the unit away, and only when this returns true.
bool CPlayer::UseItemConsume(const CItem& item)
{
	GameCommon::SCharStat& s = m_Stat;
	bool used = false;
	switch (ItemId::SubType(item.m_nID))
	{
	case UseKindRestore:
		if (s.HP > 0.0f)
		{
			s += item.m_Stat;
			// Clamping follows the addition, so it measures against the maxima as they stand
			// afterwards.
			useClampHealth(s);
			used = true;
		}
		break;
	case UseKindPercent:
		if (s.HP > 0.0f)
		{
			// The item's HP is a percentage of the maximum: with MaxHP 500 and 400 HP left, an
			// item of 30 adds 150, and the clamp cuts 550 back to 500.
			s.HP = float(double(s.HP) + double(s.MaxHP) * (double(item.m_Stat.HP) * 0.01));
			s.MP = float(double(s.MP) + double(s.MaxMP) * (double(item.m_Stat.MP) * 0.01));
			useClampHealth(s);
			used = true;
		}
		break;
	case UseKindCure:
		if (s.HP > 0.0f)
		{
			UseItemConsumeCondition(item.m_nChangeCondition);
			used = true;
		}
		break;
	// No health check here or for the mount: a revive needs a fallen member, and UseItemZavera
	// turns fallen ones away itself.
	case UseKindSkill:
		used = UseItemConsumeSkill(item.m_nID);
		break;
	case UseKindMount:
		used = UseItemZavera();
		break;
	default:
		break;
	}
	// Only a use that took effect counts towards the trophies.
	if (used)
		CTrophyProc::GetInstance()->OnTrigger(UseTrophyItemUsed, item.m_nID, true);
	return used;
}

// The index counts within the list filtered by tab, not within the inventory. The third argument
// is ignored.
bool CPlayer::UseItemConsume_UI(unsigned tab, unsigned index, unsigned)
{
	const std::vector<CItem> list = useInventory().GetItemTypeLIst_Inven(tab, "All");
	if (list.empty())
	{
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "ItemKind : %d , ItemIndex : %d ", int(tab), int(index));
		return false;
	}
	if (index >= list.size())
		return false;
	const CItem item = list[index];
	if (!UseItemConsume(item))
	{
		ShowUseItemPopUp(item.m_nID, false);
		return false;
	}
	ShowUseItemPopUp(item.m_nID, true);
	// The list index is no inventory slot, so the slot to take from is looked up again by item ID.
	if (!useIsMountItem(item.m_nID))
		useInventory().UseItem(useInventory().GetItemIdToItemSlot(item.m_nID));
	return true;
}

bool CPlayer::UseItemToInventory(unsigned inventorySlot)
{
	const CItem item = *useInventory().GetInventoryItem(inventorySlot);
	switch (ItemId::Class(item.m_nID))
	{
	case 1:
		// Integer division picks the thousands: ID 12345 gives 2345 / 1000 = 2.
		return AddEquipment(inventorySlot, (item.m_nID - 10000) / 1000);
	case 2:
		if (!UseItemConsume(item))
		{
			ShowUseItemPopUp(item.m_nID, false);
			return false;
		}
		ShowUseItemPopUp(item.m_nID, true);
		if (!useIsMountItem(item.m_nID))
			useInventory().UseItem(inventorySlot);
		return true;
	// Class 3 is shards, which are mounted through their own methods instead of being used.
	case 3:
		return false;
	default:
		pelune::os::Printer::logf(pelune::ELL_WARNING, "Failed ItemID %d", int(item.m_nID));
		return false;
	}
}

bool CPlayer::UseItemIDToInventory(unsigned id)
{
	if (id == 0 || !useInventory().IsFindItem(u32(id)))
		return false;
	return UseItemToInventory(useInventory().GetItemIdToItemSlot(u32(id)));
}

// Works from the item table, not the inventory: no unit is taken, and this path sends no trophy
// event itself. Skill and mount kinds return false.
bool CPlayer::UseItemIDConsume(unsigned id)
{
	if (id == 0)
		return false;
	const CItem item = useTable().GetItem(u32(id));
	GameCommon::SCharStat& s = m_Stat;
	switch (ItemId::SubType(item.m_nID))
	{
	case UseKindRestore:
		s.HP += item.m_Stat.HP;
		useClampHealth(s);
		return true;
	case UseKindPercent:
		s.MP += item.m_Stat.MP;
		useClampHealth(s);
		return true;
	case UseKindCure:
		UseItemConsumeCondition(item.m_nChangeCondition);
		return true;
	default:
		return false;
	}
}

void CPlayer::UseItemConsumeCondition(unsigned code)
{
	// 63 is 1 + 2 + 4 + 8 + 16 + 32, all six codes together. It must be caught here because
	// useCuredCondition knows single codes only.
	if (code == 63)
	{
		// Every condition, whatever the immunities say.
		for (auto& entry : m_Stat.Conditions.Conditions)
			entry.second = false;
		return;
	}
	if (const char* name = useCuredCondition(u32(code)))
		SetDeBuff(name, false);
}

bool CPlayer::UseItemConsumeSkill(unsigned id)
{
	// Truncation makes 0.6 HP count as fallen here, while 1.0 does not.
	if (useTable().GetItemSkill(u32(id)) != "revive potion" || std::trunc(m_Stat.HP) != 0.0f)
		return false;
	// Revives with a fifth of the maximum, rounded down: MaxHP 512 gives 102.
	SetHP(u32(std::trunc(double(m_Stat.MaxHP) * 0.2)));
	return true;
}

// Like the wrappers below, this forwards to the one inventory singleton, so a change made through
// one member shows for the whole party.
int CPlayer::AddItemToInventory(CItem& item, int slot, unsigned count)
{
	return useInventory().AddItem(item, slot, count);
}

int CPlayer::AddManagerToInven(unsigned id, int slot, unsigned count)
{
	// A local copy is needed because AddItemToInventory takes a non-const reference.
	CItem item = useTable().GetItem(u32(id));
	return AddItemToInventory(item, slot, count);
}

int CPlayer::RemoveItemToInventory(unsigned slot, unsigned count)
{
	return useInventory().RemoveItem(slot, count);
}

void CPlayer::ClearInventory()
{
	useInventory().Clear_All();
}

int CPlayer::SwapItemToInventory(unsigned a, unsigned b)
{
	return useInventory().SwapItem(a, b);
}
