/*
 * Keeps a shop's stock as two lists of item ids, the store and the specials, and sells from them.
 * An entry of 0 is an empty place. Lists for the screens are built on each call: the ids are
 * filtered by tab, turned into table records and sorted. An index given to BuyItem or
 * GetBuyItemName therefore counts within that list, not within the stock.
 */
#include "game/rpg/CNpcVendor.h"

#include <algorithm>

#include "core/os.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/IEffectSound.h"
#include "game/rpg/IFieldPopup.h"
#include "game/rpg/ItemId.h"

using pelune::u32;

namespace
{
namespace vendor {

const CItemManager& table() { return *Singleton<CItemManager>::GetInstance(); }

bool ofClass(u32 id, u32 cls) { return ItemId::Class(id) == cls; }
bool ofSubType(u32 id, u32 type) { return ItemId::IsEquipment(id) && ItemId::SubType(id) == type; }
bool any(u32, u32) { return true; }

//! A mount item (consumable kind 6) is kept when used: once the bag holds one, another is no use.
bool heldMountItem(u32 id)
{
	// Id 26012 is class 2 with remainder 6012 and qualifies; 36012 fails on the class.
	const bool mount = ItemId::Class(id) == 2 && id % 10000 >= 6000 && id % 10000 <= 6999;
	return mount && Singleton<CInventory>::GetInstance()->GetItemIDCount(int(id)) > 0;
}

//! The first entries that the append form of SetStoreItem looks at and grows the store to.
const u32 AppendRange = 200;

} // namespace vendor
} // namespace

bool CNpcVendor::resize(std::vector<u32>& entries, u32 size)
{
	if (size > MaxEntries)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "A shop of %u entries is refused; at most %u", size, MaxEntries);
		return false;
	}
	// New places start as 0, empty; a smaller size cuts entries off the end.
	entries.resize(size, 0);
	return true;
}

void CNpcVendor::set(std::vector<u32>& entries, u32 index, u32 id)
{
	if (index >= MaxEntries)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "Shop entry %u is refused; at most %u entries", index,
			MaxEntries);
		return;
	}
	// Doubling the index leaves room for later entries: position 30 in a list of 20 asks for 60,
	// capped at MaxEntries. Position 0 of an empty list asks for 0, which is why the size is
	// tested again before the write.
	if (index >= entries.size())
		resize(entries, std::min(index * 2, MaxEntries));
	if (index < entries.size())
		entries[index] = id;
}

void CNpcVendor::SetStoreSize(u32 size) { resize(m_vecStore, size); }

void CNpcVendor::SetSPItemSize(u32 size) { resize(m_vecSpecials, size); }

void CNpcVendor::SetStoreItem(u32 index, u32 id) { set(m_vecStore, index, id); }

void CNpcVendor::SetStoreItem(u32 index, std::string name)
{
	const u32 id = vendor::table().GetItem(name).m_nID;
	if (id == 0)
		return;
	if (index != AppendIndex)
	{
		set(m_vecStore, index, id);
		return;
	}
	// The first empty entry takes it; a full store shorter than the range grows by one.
	const u32 end = std::min<u32>(vendor::AppendRange, GetStoreSize());
	for (u32 i = 0; i < end; ++i)
		if (m_vecStore[i] == 0)
		{
			m_vecStore[i] = id;
			return;
		}
	// Equal only when the search covered the whole store: a full store of 20 gets entry 20, a full
	// one of 200 stays as it is.
	if (end == GetStoreSize() && end < vendor::AppendRange)
		m_vecStore.push_back(id);
}

void CNpcVendor::SetSPItem(u32 index, u32 id) { set(m_vecSpecials, index, id); }

void CNpcVendor::SetSPItem(u32 index, std::string name)
{
	const u32 id = vendor::table().GetItem(name).m_nID;
	if (id != 0)
		set(m_vecSpecials, index, id);
}

int CNpcVendor::Warehousing(u32 id, u32 index)
{
	// Unlike SetStoreItem this does not grow the store: an index past the end writes nothing, and
	// the answer is 1 either way.
	if (index < m_vecStore.size())
		m_vecStore[index] = id;
	return 1;
}

u32 CNpcVendor::GetSlotNum(u32 id) const
{
	if (m_vecStore.empty())
		return 0;
	// The first entry wins when an id is listed twice; an id the store lacks gives 99.
	const auto it = std::find(m_vecStore.begin(), m_vecStore.end(), id);
	return it == m_vecStore.end() ? 99 : u32(it - m_vecStore.begin());
}

u32 CNpcVendor::IsItemClass(u32 cls) const
{
	// A count, not a yes or no. Empty entries are left out first, since id 0 would fall into class
	// 0.
	return u32(std::count_if(m_vecStore.begin(), m_vecStore.end(), [cls](u32 id) { return id != 0 && vendor::ofClass(id, cls); }));
}

u32 CNpcVendor::IsItemEquip(u32 type) const
{
	return u32(std::count_if(m_vecStore.begin(), m_vecStore.end(), [type](u32 id) { return id != 0 && vendor::ofSubType(id, type); }));
}

u32 CNpcVendor::IsItemType_Vendor(u32 tab) const
{
	if (tab < ItemId::EquipmentTabs)
		return IsItemEquip(ItemId::TabSubType(tab, 0));
	if (tab == 4)
	{
		// The count leaves out what the list leaves out: a mount item already held.
		u32 held = 0;
		for (u32 id : m_vecStore)
			held += id != 0 && vendor::heldMountItem(id) ? 1 : 0;
		const u32 count = IsItemClass(2);
		return count > held ? count - held : 0;
	}
	return tab == 5 ? IsSpecialItem() : 0;
}

CItem CNpcVendor::GetItemInfo(u32 index) const
{
	const u32 id = GetStoreItem(index);
	return id != 0 ? vendor::table().GetItem(id) : CItem();
}

std::vector<CItem> CNpcVendor::records(const std::vector<u32>& entries, bool (*keep)(u32, u32), u32 arg)
{
	std::vector<CItem> list;
	for (u32 id : entries)
	{
		if (id == 0 || !keep(id, arg))
			continue;
		CItem item = vendor::table().GetItem(id);
		// An id the table lacks comes back with id 0 and is dropped.
		if (item.m_nID != 0)
			list.push_back(std::move(item));
	}
	// Stable, so entries that compare equal stay in shop order and an index keeps its meaning when
	// the list is rebuilt from the same stock and bag.
	std::stable_sort(list.begin(), list.end(), CInventory::CompareItemSort);
	return list;
}

std::vector<CItem> CNpcVendor::GetItemClassList(u32 cls) const { return records(m_vecStore, vendor::ofClass, cls); }

std::vector<CItem> CNpcVendor::GetItemEquipList(u32 type) const { return records(m_vecStore, vendor::ofSubType, type); }

std::vector<CItem> CNpcVendor::GetSpecialItemList() const { return records(m_vecSpecials, vendor::any, 0); }

std::vector<CItem> CNpcVendor::GetItemTypeLIst_Vendor(u32 tab) const
{
	if (tab < ItemId::EquipmentTabs)
		return GetItemEquipList(ItemId::TabSubType(tab, 0));
	if (tab == 4)
	{
		std::vector<CItem> list = GetItemClassList(2);
		const auto held = [](const CItem& item) { return vendor::heldMountItem(item.m_nID); };
		list.erase(std::remove_if(list.begin(), list.end(), held), list.end());
		return list;
	}
	return tab == 5 ? GetSpecialItemList() : std::vector<CItem>();
}

std::vector<CItem> CNpcVendor::buyList(u32 tab) const
{
	const bool empty = tab == 5 ? m_vecSpecials.empty() : m_vecStore.empty();
	return empty ? std::vector<CItem>() : GetItemTypeLIst_Vendor(tab);
}

std::string CNpcVendor::GetBuyItemName(u32 tab, u32 index) const
{
	const std::vector<CItem> list = buyList(tab);
	return index < list.size() ? vendor::table().GetItemUIName(list[index].m_nID) : std::string();
}

void CNpcVendor::BuyItem(u32 tab, u32 index, u32 count)
{
	// Rebuilt from the current stock and bag. Once a mount item is held it leaves tab 4 and the
	// items after it move up, so a caller has to read the list again after buying one.
	const std::vector<CItem> list = buyList(tab);
	if (index >= list.size())
		return;
	const CItem& item = list[index];
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	// Multiplied in 64 bits: 100000 pieces at 50000 cost 5000000000, which would wrap in 32 bits
	// and make the gold check compare too small a sum.
	const unsigned long long cost = (unsigned long long)count * item.m_nPrice;
	if (inventory->GetGold() >= cost)
	{
		const u32 placed = inventory->AddItemFromVendor(item.m_nID, count);
		// The gold must cover the whole count, but only the pieces placed are paid for: of 10 at
		// 50 with 7 placed, 500 is needed and 350 is taken.
		inventory->SetGold(inventory->GetGold() - placed * item.m_nPrice, false);
		IEffectSound::Play("Sound_Menu_Buy", false, false);
	}
	else
		VendorPopUp(Singleton<CTextManager>::GetInstance()->GetStr(2314));
}

void CNpcVendor::VendorPopUp(const char* text) const
{
	IFieldPopup::Show(PopupProcess, text ? text : "", Singleton<CTextManager>::GetInstance()->GetStr(1082));
}

void CNpcVendor::Clear()
{
	// Swapping with a temporary gives the memory back as well; clear() would keep the capacity.
	std::vector<u32>().swap(m_vecStore);
	std::vector<u32>().swap(m_vecSpecials);
}
