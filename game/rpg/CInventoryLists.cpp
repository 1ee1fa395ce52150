// The inventory seen by kind: the screens' lists, selling, treasure boxes, item-name
// conversions, skill items and the cheat screen's fill.
#include <algorithm>

#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CharacterKeys.h"
#include "game/rpg/IEffectSound.h"
#include "game/rpg/IPartyState.h"
#include "game/rpg/ItemId.h"

using pelune::u32;

namespace
{
namespace lists {

const CItemManager& table() { return *Singleton<CItemManager>::GetInstance(); }

using ItemId::IsEquipment;

// Without a field character the answer is false, so no item is hidden for riding.
bool fieldCharacterRides()
{
	const CPlayer* field = IPartyState::FieldCharacter();
	return field && field->m_bRiding;
}

// A null name is treated as an empty one.
std::string replaced(const char* name, char from, char to)
{
	std::string out = name ? name : "";
	std::replace(out.begin(), out.end(), from, to);
	return out;
}

} // namespace lists
} // namespace

// Collects the slots below end that keep accepts and returns copies ordered by sort key. Pointers
// are sorted, so the items with their strings are copied only once, at the end. The stable sort
// leaves equal keys in slot order. The end must not pass MaxSlots, the size of both arrays.
template <class Keep>
std::vector<CItem> CInventory::sortedList(u32 end, Keep keep) const
{
	const CItem* picked[MaxSlots];
	u32 n = 0;
	for (u32 i = 0; i < end; ++i)
		if (m_Slots[i].m_nID != 0 && keep(m_Slots[i]))
			picked[n++] = &m_Slots[i];
	std::stable_sort(picked, picked + n, [](const CItem* a, const CItem* b) { return CompareItemSort(*a, *b); });
	std::vector<CItem> list;
	list.reserve(n);
	for (u32 i = 0; i < n; ++i)
		list.push_back(*picked[i]);
	return list;
}

std::vector<CItem> CInventory::GetItemTypeLIst_Inven(u32 tab, std::string who) const
{
	switch (tab)
	{
	// Only the weapon tab narrows the list to who; the tabs for armors, helmets and accessories
	// show the pieces of every owner.
	case 0: return GetItemEquipList(ItemId::TabSubType(tab, 0), who);
	case 1:
	case 2:
	case 3: return GetItemEquipList(ItemId::TabSubType(tab, 0), "All");
	case 4: return GetItemClassList(2);
	default: return std::vector<CItem>();
	}
}

std::vector<CItem> CInventory::GetItemEquipList(u32 type, std::string who) const
{
	const bool everyone = who == "All";
	return sortedList(MaxSlots, [&](const CItem& item) {
		// A piece owned by "All" appears in every character's list, and asking for "All" lifts the
		// owner test.
		return lists::IsEquipment(item.m_nID) && ItemId::SubType(item.m_nID) == type &&
			(everyone || item.m_strOwner == who || item.m_strOwner == "All");
	});
}

std::vector<CItem> CInventory::GetItemClassList(u32 cls) const
{
	// Read once for the whole list; subtype 6 is left out while the field character rides,
	// subtypes 0 and 9 in either case.
	const bool riding = lists::fieldCharacterRides();
	return sortedList(MaxSlots, [&](const CItem& item) {
		const u32 sub = ItemId::SubType(item.m_nID);
		return ItemId::Class(item.m_nID) == cls && sub != 0 && sub != 9 && (sub != 6 || !riding);
	});
}

std::vector<CItem> CInventory::GetUseBattleItemList() const
{
	return sortedList(m_nSlotCount, [](const CItem& item) { return item.m_nID >= 21000 && item.m_nID <= 25999; });
}

std::vector<CItem> CInventory::GetShardItemList() const
{
	return sortedList(MaxSlots, [](const CItem& item) { return ItemId::Class(item.m_nID) == 3; });
}

namespace
{
namespace lists {

bool hasShardSlots(const CItem& item, u32 type)
{
	return IsEquipment(item.m_nID) && ItemId::SubType(item.m_nID) == type && item.m_nShardSlots > 0;
}

} // namespace lists
} // namespace

std::vector<CItem> CInventory::GetItemShardSlotList_UI(u32 tab) const
{
	const u32 type = GetItemType_UI(tab);
	std::vector<CItem> list;
	for (const CItem& slot : m_Slots)
		if (lists::hasShardSlots(slot, type))
			list.push_back(slot);
	return list;
}

u32 CInventory::IsItemShardSlot_UI(u32 tab) const
{
	const u32 type = GetItemType_UI(tab);
	// Uses the same test as GetItemShardSlotList_UI, so the count equals the length of that list.
	return u32(std::count_if(m_Slots, m_Slots + MaxSlots, [&](const CItem& item) { return lists::hasShardSlots(item, type); }));
}

// The index is a slot number, not a position in the list of GetItemShardSlotList_UI. A slot that
// fails the test answers 0.
u32 CInventory::GetItemShardSlotList_Serial_UI(u32 tab, u32 index) const
{
	return index < MaxSlots && lists::hasShardSlots(m_Slots[index], GetItemType_UI(tab)) ? m_Slots[index].m_nSerial : 0;
}

u32 CInventory::GetItemType_UI(u32 tab)
{
	// A tab without a subtype must not answer 0 here, so NotFound is passed along with it.
	return ItemId::TabSubType(tab, NotFound);
}

std::string CInventory::GetSellItemName(u32 tab, u32 index) const
{
	const std::vector<CItem> list = GetItemTypeLIst_Inven(tab, "All");
	return index < list.size() ? lists::table().GetItemUIName(list[index].m_nID) : std::string();
}

// The index refers to the sorted list, which is rebuilt here, so it must come from the same tab
// with the inventory unchanged since. The matching slot is then searched for by id and serial, the
// units are removed, and only after that is the gold paid.
int CInventory::SellItem(u32 tab, u32 index, u32 count)
{
	const std::vector<CItem> list = GetItemTypeLIst_Inven(tab, "All");
	if (index >= list.size() || count == 0)
		return 0;
	// This refers to the copy in the list, so price and serial stay readable after the slot has
	// been cleared.
	const CItem& sold = list[index];
	if (sold.m_nCount < count || ItemId::IsKeptConsumable(sold.m_nID))
		return 0;
	// Only a slot holding every unit paid for is sold from, so the units removed are
	// exactly the units paid.
	for (u32 i = 0; i < m_nSlotCount; ++i)
	{
		const CItem& slot = m_Slots[i];
		// Consumables share serial 0, so any stack of the id with enough units will do; for a
		// piece with a serial, the serial picks out the slot.
		if (slot.m_nID != sold.m_nID || slot.m_nSerial != sold.m_nSerial || slot.m_nCount < count)
			continue;
		if (!RemoveItem(i, count))
			continue;
		// The price is halved before multiplying, so an odd one loses its half each time: 3 units
		// at 25 bring 3 * 12 = 36.
		const unsigned long long gold = (unsigned long long)m_nGold + (unsigned long long)count * (sold.m_nPrice / 2);
		// A sum above the 32-bit range stays at the maximum instead of wrapping to a small purse.
		m_nGold = u32(std::min<unsigned long long>(gold, 0xFFFFFFFFu));
		removeShardHolders(sold.m_nSerial);
		IEffectSound::Play("Sound_Menu_Buy", false, false);
		return 1;
	}
	return 0;
}

void CInventory::removeShardHolders(u32 serial) const
{
	// Items without a serial have no holders of their own to remove.
	if (serial == 0)
		return;
	CItemShardManager* shards = Singleton<CItemShardManager>::GetInstance();
	// One serial may key several holders, so removal repeats until the manager reports nothing
	// more.
	while (shards->RemoveItem(serial))
	{
	}
}

int CInventory::AddTreasureBoxItem(std::string name, u32 count)
{
	const CItem item = lists::table().GetItem(ConvertItemName_UnderbarToBlank(name.c_str()));
	if (item.m_nID == 0)
		return 0;
	// A box that fails stays closed and can be opened again, so it hands out no part.
	if (item.m_nStackLimit > 1)
		return count != 0 && stackRoom(item) >= count ? placeStacked(item, count) : 0;
	// With a free slot for each unit, AddItem cannot stop halfway and drop the rest.
	if (emptySlots() < count)
		return 0;
	return AddItem(item, -1, count);
}

std::string CInventory::AddTreasureBoxItemName(std::string name) const
{
	const CItem item = lists::table().GetItem(ConvertItemName_UnderbarToBlank(name.c_str()));
	// The display name is looked up by id, as it can differ from the name the box uses.
	return item.m_nID != 0 ? lists::table().GetItemUIName(item.m_nID) : std::string("Not Find Item");
}

std::string CInventory::ConvertItemName_UnderbarToBlank(const char* name) { return lists::replaced(name, '_', ' '); }

std::string CInventory::ConvertItemName_BlankToUnderbar(const char* name) { return lists::replaced(name, ' ', '_'); }

std::string CInventory::ConvertItemTypeToName(u32 tab)
{
	static const char* const Names[] = {"Weapon", "Armor", "Helmet", "Accessory", "Consume"};
	return tab < 5 ? Names[tab] : "none";
}

std::string CInventory::ConvertIndexToName(u32 index)
{
	// An index without a character key becomes "All", the owner that matches everyone in the
	// equipment lists.
	const char* key = CharacterKeys::Key(index);
	return key ? key : "All";
}

void CInventory::AddSkillConsumeItem(u32 id)
{
	if (ItemId::Class(id) != 2)
		return;
	const std::string skill = lists::table().GetItemSkill(id);
	// An item without a skill, or with the marker "npt", grants nothing.
	if (skill.empty() || skill == "npt")
		return;
	// Party slots can be empty, so each member is tested before use.
	for (int slot = 0; slot < IPartyState::PartySlots; ++slot)
		if (CPlayer* member = IPartyState::PartyMember(slot))
			member->UpdateSkill(skill);
}

void CInventory::RemoveSkillConsumeItem(u32 id)
{
	const std::string skill = lists::table().GetItemSkill(id);
	for (int slot = 0; slot < IPartyState::PartySlots; ++slot)
		if (CPlayer* member = IPartyState::PartyMember(slot))
			member->RemoveSkill(skill);
}

namespace
{
namespace lists {

// The cheat screen's goods, as ranges of ids from first to last.
const u32 CheatGoods[][2] = {{36005, 36005}, {35001, 35004}, {32605, 32613}, {33014, 33015}, {34001, 34002},
	{31001, 31001}, {31009, 31038}, {37108, 37108}, {37209, 37209}, {13001, 13009}, {13110, 13111}, {13113, 13113},
	{13216, 13219}, {13426, 13426}, {13120, 13120}, {21001, 21001}, {21004, 21004}, {25009, 25009}, {24010, 24015},
	{26001, 26001}, {27001, 27001}, {36001, 36004}, {12001, 12004}, {12101, 12104}, {12201, 12204}, {12301, 12303},
	{12401, 12402}, {12501, 12503}, {12601, 12603}, {12701, 12702}, {11001, 11001}};

} // namespace lists
} // namespace

void CInventory::Test_Code()
{
	// At most the first 200 slots are emptied; later slots keep their items, as do ids 28000 to
	// 28999 anywhere.
	const u32 cleared = std::min(200u, m_nSlotCount);
	for (u32 i = 0; i < cleared; ++i)
		if (!(m_Slots[i].m_nID >= 28000 && m_Slots[i].m_nID <= 28999))
			m_Slots[i].Clear();
	for (const auto& range : lists::CheatGoods)
		for (u32 id = range[0]; id <= range[1]; ++id)
		{
			const u32 sub = ItemId::SubType(id);
			const bool stacked = ItemId::Class(id) == 2 && sub != 6 && sub != 7;
			// Stacked goods come as 10 units or the stack limit if that is lower; the others come
			// singly. Results are ignored, so goods that find no slot are skipped.
			AddItemID(id, -1, stacked ? std::min(lists::table().GetItem(id).m_nStackLimit, 10u) : 1);
		}
}
