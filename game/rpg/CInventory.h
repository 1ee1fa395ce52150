#ifndef KV_GAME_RPG_CINVENTORY_H
#define KV_GAME_RPG_CINVENTORY_H

#include <memory>
#include <string>
#include <vector>

#include "game/data/Singleton.h"
#include "game/rpg/CItem.h"
#include "game/rpg/ISerialHolders.h"

class IAppBase;

//! The party's items and gold: 300 slots, each empty (id 0) or one stack of one id.
//! Stackable items (consumables, 99 a slot) join the first stack with room; equipment
//! and shards take one slot a unit and carry a serial from the moment they enter.
//! Every slot write is reported to the trophy tracker (trigger type 2).
class CInventory : public Singleton<CInventory>, public ISerialHolders
{
public:
	static constexpr pelune::u32 MaxSlots = 300;
	//! What the index-taking searches answer when nothing matches.
	static constexpr pelune::u32 NotFound = 9999;

	//! The party's inventory: the serial holder of the items from now on.
	CInventory();
	//! An inventory using only the first count slots (at most 300).
	explicit CInventory(const pelune::u32& count);
	~CInventory() override;

	//! In a slot or keyed by a shard holder.
	bool IsSerialHeld(pelune::u32 serial) const override;

	void Init(IAppBase* app) { m_pApp = app; }
	//! No upper limit; with applyRate the amount is scaled by the gold rate.
	void SetGold(pelune::u32 amount, bool applyRate);
	pelune::u32 GetGold() const { return m_nGold; }
	//! Empties the slots in use and the purse.
	void Clear_All();

	// Queries: indices run over the slots in use; an index past them is never a slot.
	int IsFull() const;
	int IsEmpty() const;
	int IsFindItem(pelune::u32 id) const;
	pelune::u32 IsFindItemID(pelune::u32 id) const;
	pelune::u32 IsFindItemName(std::string name) const;
	bool IsItemSlot(const int& index) const;
	//! The first slot holding the id, else the slot count (which no operation accepts).
	pelune::u32 GetItemIdToItemSlot(pelune::u32 id) const;
	pelune::u32 GetItemSlotToItemId(pelune::u32 index) const;
	int FindEmptySlot() const;
	pelune::u32 GetItemSerial(pelune::u32 index) const;
	//! The first slot whose serial equals serial (serial 0 finds empty slots and
	//! consumables too), else -1.
	int FindItemSlotFromSerial(pelune::u32 serial) const;
	int IsSerialItem(pelune::u32 serial) const;
	int GetItemIDToSerial(pelune::u32 serial) const;
	pelune::u32 GetItemIDCount(int id) const;
	CItem GetItem_Serial(pelune::u32 serial) const;
	//! A copy of the slot, or a cleared item.
	std::unique_ptr<CItem> GetInventoryItem(pelune::u32 index) const;

	// Changes: 1 success, 0 failure. An index of -1 means wherever the item fits.
	int Add(const CItem& item, int index);
	int ChangeItemCount(const pelune::u32& index, const int& delta);
	//! Units of a non-stacking item that find no free slot are dropped; the call then
	//! fails, with the placed units kept.
	int AddItem(const CItem& item, int index, pelune::u32 count);
	int AddItemID(pelune::u32 id, int index, pelune::u32 count);
	int AddItemName(std::string name, int index, pelune::u32 count);
	//! The number of units placed: the price of exactly these is charged.
	pelune::u32 AddItemFromVendor(pelune::u32 id, pelune::u32 count);
	//! A saved slot: nothing stacks, and a serial already held fails.
	int AddItem_Load(pelune::u32 id, pelune::u32 count, pelune::u32 serial);
	//! A slot of one unit is cleared whatever count asks; a smaller stack fails.
	int RemoveItem(pelune::u32 index, pelune::u32 count);
	int RemoveItemSerial(pelune::u32 serial, pelune::u32 count);
	int RemoveItemID(pelune::u32 id, pelune::u32 count);
	int RemoveItem(CItem& item);
	int SwapItem(pelune::u32 a, pelune::u32 b);
	//! Ids 26000 to 28999 are used without being spent.
	int UseItem(pelune::u32 index);
	int UseItemID(pelune::u32 id);

	// Lists for the screens, copies sorted by sort key unless said otherwise. Tabs:
	// 0 weapons, 1 armors, 2 helmets, 3 accessories, 4 consumables.
	std::vector<CItem> GetItemTypeLIst_Inven(pelune::u32 tab, std::string who) const;
	std::vector<CItem> GetItemEquipList(pelune::u32 subType, std::string who) const;
	std::vector<CItem> GetItemClassList(pelune::u32 cls) const;
	std::vector<CItem> GetUseBattleItemList() const;
	std::vector<CItem> GetShardItemList() const;
	//! Equipment of the tab with shard slots, in slot order.
	std::vector<CItem> GetItemShardSlotList_UI(pelune::u32 tab) const;
	pelune::u32 IsItemShardSlot_UI(pelune::u32 tab) const;
	pelune::u32 GetItemShardSlotList_Serial_UI(pelune::u32 tab, pelune::u32 index) const;
	static pelune::u32 GetItemType_UI(pelune::u32 tab);

	// Selling from GetItemTypeLIst_Inven(tab, "All").
	std::string GetSellItemName(pelune::u32 tab, pelune::u32 index) const;
	//! Sells exactly count units from one slot for half the price each; a sold piece
	//! of equipment takes its mounted shards with it.
	int SellItem(pelune::u32 tab, pelune::u32 index, pelune::u32 count);

	//! Box items are named with "_" for blanks. All units of the item or none.
	int AddTreasureBoxItem(std::string name, pelune::u32 count);
	std::string AddTreasureBoxItemName(std::string name) const;

	static std::string ConvertItemName_UnderbarToBlank(const char* name);
	static std::string ConvertItemName_BlankToUnderbar(const char* name);
	static std::string ConvertItemTypeToName(pelune::u32 tab);
	static std::string ConvertIndexToName(pelune::u32 index);

	//! Grants (withdraws) the skill of a skill consumable to every party member.
	void AddSkillConsumeItem(pelune::u32 id);
	void RemoveSkillConsumeItem(pelune::u32 id);

	//! The cheat screen's fill.
	void Test_Code();

	static bool CompareItemSort(const CItem& a, const CItem& b) { return a.m_nSortKey < b.m_nSortKey; }

private:
	bool isSlot(pelune::u32 index) const { return index < m_nSlotCount; }
	bool isOccupied(pelune::u32 index) const { return isSlot(index) && m_Slots[index].m_nID != 0; }
	pelune::u32 emptySlots() const;
	int placeAt(CItem item, pelune::u32 index, pelune::u32 count);
	pelune::u32 placeUnits(CItem item, pelune::u32 count);
	pelune::u32 placeStack(CItem item, pelune::u32 count);
	//! The units of the stackable item that the slots in use can still take.
	unsigned long long stackRoom(const CItem& item) const;
	//! Fills the item's stacks with room, then empty slots; call only when stackRoom allows.
	int placeStacked(const CItem& item, pelune::u32 count);
	pelune::u32 placeAnywhere(const CItem& item, pelune::u32 count, bool& dropped);
	int addFromTable(const CItem& item, int index, pelune::u32 count);
	void removeShardHolders(pelune::u32 serial) const;

	template <class Keep>
	std::vector<CItem> sortedList(pelune::u32 end, Keep keep) const;

	CItem m_Slots[MaxSlots];
	pelune::u32 m_nSlotCount = MaxSlots;
	pelune::u32 m_nGold = 0;
	float m_fGoldRate = 1.0f;
	IAppBase* m_pApp = nullptr;
};

#endif
