#ifndef KV_GAME_RPG_CNPCVENDOR_H
#define KV_GAME_RPG_CNPCVENDOR_H

#include <string>
#include <vector>

#include "game/rpg/CItem.h"

//! The shop of one non-player character: a store of item ids (0 is an empty entry)
//! and a list of specials shown on tab 5. The stock is unlimited; an item costs its
//! table price a unit. Tabs 0 to 4 are the inventory's: weapons, armors, helmets,
//! accessories and consumables of every sub-type.
class CNpcVendor
{
public:
	//! Entries a shop may have: scripts pass indices and sizes as numbers of their own.
	static constexpr pelune::u32 MaxEntries = 1000;
	//! The store index that appends a name to the first empty entry of the first 200; a full
	//! store of fewer entries grows by one.
	static constexpr pelune::u32 AppendIndex = 999999;

	CNpcVendor() {}
	explicit CNpcVendor(pelune::u32 size) { SetStoreSize(size); }
	virtual ~CNpcVendor() { Clear(); }

	void SetStoreSize(pelune::u32 size);
	void SetSPItemSize(pelune::u32 size);
	//! An index past the end first grows the array to twice the index.
	void SetStoreItem(pelune::u32 index, pelune::u32 id);
	void SetStoreItem(pelune::u32 index, std::string name);
	void SetSPItem(pelune::u32 index, pelune::u32 id);
	void SetSPItem(pelune::u32 index, std::string name);
	int Warehousing(pelune::u32 id, pelune::u32 index);

	//! The first store entry holding id; 99 when none, 0 for an empty store.
	pelune::u32 GetSlotNum(pelune::u32 id) const;
	pelune::u32 IsItemClass(pelune::u32 cls) const;
	pelune::u32 IsItemEquip(pelune::u32 subType) const;
	pelune::u32 IsSpecialItem() const { return pelune::u32(m_vecSpecials.size()); }
	pelune::u32 IsItemType_Vendor(pelune::u32 tab) const;
	CItem GetItemInfo(pelune::u32 index) const;

	// Table records of the known ids, sorted by sort key.
	std::vector<CItem> GetItemClassList(pelune::u32 cls) const;
	std::vector<CItem> GetItemEquipList(pelune::u32 subType) const;
	std::vector<CItem> GetSpecialItemList() const;
	std::vector<CItem> GetItemTypeLIst_Vendor(pelune::u32 tab) const;

	//! A copy, which no later language change can take away; "" past the list.
	std::string GetBuyItemName(pelune::u32 tab, pelune::u32 index) const;
	//! Charges for exactly the units that found room.
	void BuyItem(pelune::u32 tab, pelune::u32 index, pelune::u32 count);
	void VendorPopUp(const char* text) const;
	static void PopupProcess() {}
	void Clear();

	pelune::u32 GetStoreSize() const { return pelune::u32(m_vecStore.size()); }
	pelune::u32 GetSPItemSize() const { return pelune::u32(m_vecSpecials.size()); }
	pelune::u32 GetStoreItem(pelune::u32 index) const { return index < m_vecStore.size() ? m_vecStore[index] : 0; }

private:
	static bool resize(std::vector<pelune::u32>& entries, pelune::u32 size);
	static void set(std::vector<pelune::u32>& entries, pelune::u32 index, pelune::u32 id);
	static std::vector<CItem> records(const std::vector<pelune::u32>& entries, bool (*keep)(pelune::u32, pelune::u32),
		pelune::u32 arg);
	std::vector<CItem> buyList(pelune::u32 tab) const;

	std::vector<pelune::u32> m_vecStore;
	std::vector<pelune::u32> m_vecSpecials;
};

#endif
