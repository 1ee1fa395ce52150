#ifndef KV_MENUS_UI_SHARD_H
#define KV_MENUS_UI_SHARD_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "game/rpg/CItem.h"
#include "menus/UI_MenuBase.h"

//! The shard screen of menu slot 8 (movie "shard"): per equipment tab (0 weapon, 1 armour,
//! 2 helmet, 3 accessory) the party's worn items that have shard slots, the slots of a chosen
//! item, the inventory's shards six to a page, and mounting or removing shards on the movie's
//! request. The party is the game state's eight member slots (IPartyState).
class UI_Shard : public IMenuBase
{
public:
	static const int kTabCount = 4;
	static const int kSlotCount = 3;
	static const int kPageSize = 6;
	//! The setStr texts, in their order.
	static const pelune::u32 kTextIds[7];
	//! The first member name text; the roster index is added.
	static const pelune::u32 kTextMemberName = 1873;

	explicit UI_Shard(const char* path = nullptr);

	//! Texts, "initShard", the weapon tab, shown; the shard list is not on a page yet.
	void initShard();
	//! "setStr" with the seven texts.
	void setStr();
	//! "setShow"(show); the shown flag follows.
	void setVisible(bool show);
	bool isShown() const { return m_bShow; }

	//! "setMaxScroll", "initScrollYFirst" and one "setItemButton" per item of the tab.
	void setItemList(int tab);
	//! The shard list back to page 1, then the slots and the info of the tab's item index. An
	//! index outside the list leaves no item selected.
	void setItemInfo(int tab, int index);
	//! Six "setShardList" positions of the page (below 1 or past the last: page 1), the count
	//! and the page numbers.
	void getShardList(int page);
	//! "setHaveItemCnt" with IsShardEquip of the four tabs.
	void setShardKindItemCnt();
	//! 1 when a party member's worn item on the tab has shard slots.
	int IsShardEquip(int tab) const;
	//! The shard ids mounted in slots 0-2 of the serial's holder (0: empty or no holder).
	void getShardID(pelune::u32 serial, int ids[kSlotCount]) const;
	//! The name of the member wearing the serial as weapon, armour or helmet; "" for none.
	std::string GetPlayerNameToItemSerial(pelune::u32 serial) const;
	//! The worn items of the tab that have shard slots, in party slot order.
	std::vector<CItem> GetShardEquipList(int tab) const;
	//! The description of an item id and "\n"; "" when the table does not hold it.
	static std::string getInfoText(pelune::u32 id);

	//! Mounts the inventory's shard into the slot (0-2) of the item worn on the tab; true when
	//! it was mounted.
	bool AddShardItemEquip(int tab, int slot, pelune::u32 itemSerial, long long shardSerial);
	//! Takes the shard out of the slot (0-2) of the item worn on the tab back into the
	//! inventory; a current shard serial of -1 (empty slot) does nothing. True when removed.
	bool RemoveShardItemEquip(int tab, int slot, long long currentShardSerial, pelune::u32 itemSerial);
	//! The tab the tutorial's tab t stands for, with the tabs that hold no item left out.
	int getshardTabID(int t) const;
	//! A tap at the origin through the screen's own cursor handling, then "hideNotify";
	//! nothing without a loaded movie.
	void hideNotify();

	void Update(int milliseconds, bool catchUp) override;
	//! 0 close, 1 mount/remove (seven numbers), 2/3 page back/on, 4 tab counts, 10-13 a tab's
	//! items, 20-34 an item's slots ("tab|index"), 20000 a sound.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	int getCurrentPage() const { return m_nCurrentPage; }
	int getSelectTab() const { return m_nSelectTab; }
	int getSelectIndex() const { return m_nSelectIndex; }
	pelune::u32 getSelectSerial() const { return m_nSelectSerial; }

private:
	void onMountCommand(const char* args);
	void callRoot(const char* name, const swfrt::as_value* args, int count);

	bool m_bShow;
	int m_nCurrentPage;
	int m_nSelectTab;
	int m_nSelectIndex;
	//! The item the mount and remove commands act on; 0 for none.
	pelune::u32 m_nSelectSerial;
};

#endif
