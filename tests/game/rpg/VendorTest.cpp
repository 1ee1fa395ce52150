/*
 * Exercises CNpcVendor: how its store grows, shrinks and takes items by id or by name, how the
 * tabs count and list them, and what a purchase costs. The tests fill a store and then look at it
 * by store index or through a tab. A tab's rows are sorted and can leave entries out, so a row
 * number is not a store index. Purchases change the fixture's inventory, while its recorded
 * sounds, popups and log show how the shop answered.
 */
#include "game/rpg/CNpcVendor.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using rpgtest::Possessions;

class Vendor : public Possessions
{
protected:
	CNpcVendor Shop;
};

TEST_F(Vendor, StoresGrowToTwiceTheIndexAndScriptIndicesAreCapped)
{
	Shop.SetStoreSize(4);
	for (unsigned i = 0; i < 4; ++i)
		Shop.SetStoreItem(i, 12001 + i);
	// Index 10 lies past the 4 entries, so the store grows to 2 x 10 = 20, keeps what it held and
	// leaves the new entries at 0.
	Shop.SetStoreItem(10, 21001u);
	EXPECT_EQ(20u, Shop.GetStoreSize());
	for (unsigned i = 0; i < 4; ++i)
		EXPECT_EQ(12001 + i, Shop.GetStoreItem(i));
	EXPECT_EQ(21001u, Shop.GetStoreItem(10));
	EXPECT_EQ(0u, Shop.GetStoreItem(11));

	CNpcVendor empty;
	// Twice index 0 is still 0, so a store without a size cannot grow from its first entry and the
	// item is dropped.
	empty.SetStoreItem(0, 12001u);
	EXPECT_EQ(0u, empty.GetStoreSize());
	EXPECT_EQ(0u, empty.GetSlotNum(12001));

	Shop.SetStoreItem(4000000000u, 12001u);
	EXPECT_EQ(20u, Shop.GetStoreSize()) << "a script's index past the cap stores nothing";
	EXPECT_TRUE(Log.contains("Shop entry 4000000000 is refused")) << Log.text();
	Shop.SetSPItem(70000, 21001u);
	EXPECT_EQ(0u, Shop.GetSPItemSize());
	// A size past the cap is ignored altogether; it is not cut down to the cap.
	Shop.SetStoreSize(0xFFFFFFFFu);
	EXPECT_EQ(20u, Shop.GetStoreSize());
	// Twice 700 would be 1400, which is more than MaxEntries, so the size becomes MaxEntries and
	// index 700 still fits.
	Shop.SetStoreItem(700, 22001u);
	EXPECT_EQ(CNpcVendor::MaxEntries, Shop.GetStoreSize()) << "growth stops at the cap";
	EXPECT_EQ(22001u, Shop.GetStoreItem(700));

	// Shrinking keeps the first two entries and drops the others, among them 21001 at index 10,
	// which the last check then fails to find.
	Shop.SetStoreSize(2);
	EXPECT_EQ(12002u, Shop.GetStoreItem(1));
	EXPECT_EQ(0u, Shop.GetStoreItem(2));
	EXPECT_EQ(1, Shop.Warehousing(31001, 1));
	EXPECT_EQ(1, Shop.Warehousing(31001, 5));
	EXPECT_EQ(31001u, Shop.GetStoreItem(1));
	EXPECT_EQ(2u, Shop.GetStoreSize());
	// A filled store answers 99 for an id it lacks, but the empty store above answered 0, so 0
	// alone does not prove that the item sits in the first entry.
	EXPECT_EQ(0u, Shop.GetSlotNum(12001));
	EXPECT_EQ(99u, Shop.GetSlotNum(21001));
}

TEST_F(Vendor, NamesAppendIntoTheFirstEmptyOfTwoHundredEntries)
{
	Shop.SetStoreSize(200);
	Shop.SetStoreItem(0, 12001u);
	// AppendIndex is not a position: the name is looked up and its id goes into the first entry
	// that holds 0, here index 1.
	Shop.SetStoreItem(CNpcVendor::AppendIndex, std::string("potion"));
	EXPECT_EQ(21001u, Shop.GetStoreItem(1));
	Shop.SetStoreItem(3, std::string("ether"));
	EXPECT_EQ(22001u, Shop.GetStoreItem(3));
	Shop.SetStoreItem(4, std::string("no such thing"));
	EXPECT_EQ(0u, Shop.GetStoreItem(4));
	// With no entry left at 0 the append is dropped, and the store does not grow to make room for
	// it.
	for (unsigned i = 0; i < 200; ++i)
		Shop.SetStoreItem(i, 12003u);
	Shop.SetStoreItem(CNpcVendor::AppendIndex, std::string("potion"));
	EXPECT_EQ(0, Shop.IsItemClass(2)) << "200 entries taken";
	EXPECT_EQ(200u, Shop.GetStoreSize());
	Shop.SetSPItemSize(1);
	Shop.SetSPItem(0, std::string("jade shard"));
	EXPECT_EQ(1u, Shop.IsSpecialItem());
	EXPECT_EQ(33001u, Shop.GetSpecialItemList()[0].m_nID);
}

TEST_F(Vendor, TabsCountEntriesByIdAndListOnlyWhatTheTableKnows)
{
	loadTexts();
	Shop.SetStoreSize(5);
	// 12999 has no record in the item table and 0 marks an empty entry. Tab 0 therefore counts 3
	// ids but lists only 2 items.
	const unsigned store[] = {12001, 12002, 0, 12999, 21001};
	for (unsigned i = 0; i < 5; ++i)
		Shop.SetStoreItem(i, store[i]);
	EXPECT_EQ(3u, Shop.IsItemType_Vendor(0));
	const std::vector<CItem> weapons = Shop.GetItemTypeLIst_Vendor(0);
	ASSERT_EQ(2u, weapons.size());
	EXPECT_EQ(12002u, weapons[0].m_nID) << "sorted by sort key";
	EXPECT_EQ(1u, weapons[0].m_nCount);
	EXPECT_EQ(1u, Shop.IsItemType_Vendor(4));
	EXPECT_EQ(0u, Shop.IsItemType_Vendor(1));
	EXPECT_EQ(0u, Shop.IsItemType_Vendor(6));
	EXPECT_TRUE(Shop.GetItemTypeLIst_Vendor(6).empty());
	EXPECT_EQ(0u, Shop.IsItemType_Vendor(5));
	EXPECT_EQ("", Shop.GetBuyItemName(5, 0)) << "no specials";
	// The specials' tab counts the size of its list, even while its entries are unset.
	Shop.SetSPItemSize(3);
	EXPECT_EQ(3u, Shop.IsItemType_Vendor(5));
	// Names go by row of the sorted list: 12002 comes first, so row 1 is 12001. GetItemInfo below
	// goes by store index instead, where 0 is 12001.
	EXPECT_EQ("Short Sword", Shop.GetBuyItemName(0, 1));
	EXPECT_EQ("", Shop.GetBuyItemName(0, 2));
	EXPECT_EQ(12001u, Shop.GetItemInfo(0).m_nID);
	EXPECT_EQ(0u, Shop.GetItemInfo(2).m_nID);
	EXPECT_EQ(0u, Shop.GetItemInfo(50).m_nID);

	Shop.SetStoreItem(2, 26001u);
	EXPECT_EQ(2u, Shop.GetItemTypeLIst_Vendor(4).size()) << "the shop lists every consumable sub-type";
}

TEST_F(Vendor, APurchaseChargesForTheUnitsPlacedAndNeedsTheGoldForAllAsked)
{
	loadTexts();
	record(22002, 100, "hi-ether", "All", 1, 0, "npt");
	Shop.SetStoreSize(1);
	Shop.SetStoreItem(0, 22002u);
	inventory()->SetGold(250, false);
	// Three at 100 gold each need 300. With 250 the whole purchase is refused, rather than cut to
	// the two that could be paid for.
	Shop.BuyItem(4, 0, 3);
	EXPECT_EQ(250u, inventory()->GetGold());
	EXPECT_EQ(0, inventory()->IsFindItem(22002));
	EXPECT_TRUE(Sounds.Played.empty());
	// A purchase short of gold says so on every tab, not only the specials'.
	ASSERT_EQ(1u, Popups.Popups.size());
	EXPECT_EQ("Not enough gold", Popups.Popups[0].Text);
	// Emptied so that the popup count at the end of the test sees just the refusal on the
	// specials' tab.
	Popups.Popups.clear();

	inventory()->SetGold(300, false);
	Shop.BuyItem(4, 0, 3);
	EXPECT_EQ(0u, inventory()->GetGold());
	EXPECT_EQ(3u, inventory()->GetItemIDCount(22002));
	EXPECT_EQ(std::vector<std::string>{"Sound_Menu_Buy"}, Sounds.Played);

	inventory()->Clear_All();
	inventory()->SetGold(20000, false);
	// The gold is checked against all 120 asked, 12000 of the 20000, but only the 99 that fit are
	// charged.
	Shop.BuyItem(4, 0, 120);
	EXPECT_EQ(99u, inventory()->GetItemIDCount(22002));
	EXPECT_EQ(20000u - 9900u, inventory()->GetGold()) << "a stack of 99 placed, 99 paid";

	Shop.BuyItem(4, 1, 1);
	EXPECT_EQ(2u, Sounds.Played.size()) << "past the list nothing happens";

	Shop.SetSPItemSize(1);
	Shop.SetSPItem(0, 12001u);
	inventory()->SetGold(10, false);
	Shop.BuyItem(5, 0, 1);
	ASSERT_EQ(1u, Popups.Popups.size());
	EXPECT_EQ("Not enough gold", Popups.Popups[0].Text);
	EXPECT_EQ("OK", Popups.Popups[0].Button);
	EXPECT_EQ(&CNpcVendor::PopupProcess, Popups.Popups[0].OnPress);
}

TEST_F(Vendor, ArmorsBoughtIntoAFullInventoryCostOnlyWhatFoundRoom)
{
	Shop.SetStoreSize(1);
	Shop.SetStoreItem(0, 11001u);
	// Leaves room for a single armor, so of the two asked one is placed and 100 gold is paid.
	fillWithLetters(1);
	inventory()->SetGold(1000, false);
	Shop.BuyItem(1, 0, 2);
	EXPECT_EQ(1u, inventory()->GetItemIDCount(11001));
	EXPECT_EQ(900u, inventory()->GetGold());
	// Now nothing fits, so nothing is charged.
	Shop.BuyItem(1, 0, 2);
	EXPECT_EQ(900u, inventory()->GetGold());
	EXPECT_EQ(2u, Sounds.Played.size()) << "the sound plays either way";
}

} // namespace

// The whistle is kept when used: once the bag holds it, the shop no longer offers it, and the
// rows after it move up so that a purchase buys the row shown. The other potions stay.
TEST_F(Vendor, AMountItemTheBagHoldsIsNoLongerOffered)
{
	loadTexts();
	Shop.SetStoreSize(2);
	Shop.SetStoreItem(0, 26001u);
	Shop.SetStoreItem(1, 21001u);
	const auto ids = [this] {
		std::vector<unsigned> out;
		for (const CItem& item : Shop.GetItemTypeLIst_Vendor(4))
			out.push_back(item.m_nID);
		return out;
	};
	ASSERT_EQ(2u, ids().size());
	inventory()->SetGold(10000, false);
	const std::vector<unsigned> before = ids();
	// The row depends on the sort order, so it is looked up instead of assumed.
	const unsigned whistleRow = before[0] == 26001u ? 0 : 1;
	Shop.BuyItem(4, whistleRow, 1);
	ASSERT_EQ(1u, inventory()->GetItemIDCount(26001));
	EXPECT_EQ(std::vector<unsigned>{21001u}, ids());
	EXPECT_EQ(1u, Shop.IsItemType_Vendor(4));

	const unsigned gold = inventory()->GetGold();
	Shop.BuyItem(4, 0, 1);
	EXPECT_EQ(1u, inventory()->GetItemIDCount(26001)) << "the first row is now the potion";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(21001));
	EXPECT_LT(inventory()->GetGold(), gold);

	inventory()->Clear_All();
	EXPECT_EQ(2u, ids().size()) << "a bag without the whistle is offered it again";
}
