/*
 * Checks what the possessions show in the menus and what happens when they are sold, come from a
 * treasure box, grant a skill or are replaced by the cheat fill. The tests fill the inventory of
 * the Possessions fixture and compare the lists it builds by id. A sale names a tab and a position
 * in that tab's list, not an inventory slot, so a list is read first where several pieces could be
 * meant. Sales also touch the gold, the sounds and the shard holders.
 */
#include <algorithm>

#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using rpgtest::Possessions;

std::vector<unsigned> ids(const std::vector<CItem>& list)
{
	std::vector<unsigned> out;
	for (const CItem& item : list)
		out.push_back(item.m_nID);
	return out;
}

// Puts eight single pieces in slots 0 to 7 in the order added, then eight stacks of two. The tests
// rely on these slots: 12001 is in slot 0 and 12003 in slot 4.
class InventoryLists : public Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		// Slot -1 lets the inventory choose the slot. 31002 goes in before 31001, so a list that
		// merely followed the slots would fail the sorting checks.
		for (unsigned id : {12001u, 10001u, 12002u, 11001u, 12003u, 13001u, 31002u, 31001u})
			inventory()->AddItemID(id, -1, 1);
		for (unsigned id : {26001u, 21001u, 20001u, 29001u, 27001u, 22001u, 28001u, 24001u})
			inventory()->AddItemID(id, -1, 2);
	}
};

TEST_F(InventoryLists, TabsListTheirKindsSortedAndWeaponsByWhoMayWieldThem)
{
	// A character's name filters the weapons: 12001 is missing for lysty, 12002 for zadozod, and
	// 12003 appears for both. "All" lifts the filter. The order is not that of the ids, since
	// 12001 comes last.
	EXPECT_EQ((std::vector<unsigned>{12002, 12003}), ids(inventory()->GetItemTypeLIst_Inven(0, "lysty")));
	EXPECT_EQ((std::vector<unsigned>{12002, 12003, 12001}), ids(inventory()->GetItemTypeLIst_Inven(0, "All")));
	EXPECT_EQ((std::vector<unsigned>{12003, 12001}), ids(inventory()->GetItemTypeLIst_Inven(0, "zadozod")));
	EXPECT_EQ((std::vector<unsigned>{11001}), ids(inventory()->GetItemTypeLIst_Inven(1, "lysty")));
	EXPECT_EQ((std::vector<unsigned>{10001}), ids(inventory()->GetItemTypeLIst_Inven(2, "lysty")));
	EXPECT_EQ((std::vector<unsigned>{13001}), ids(inventory()->GetItemTypeLIst_Inven(3, "taric")));
	// The sub-type is the thousands digit of the id, so 20001 has 0 and 29001 has 9, which leaves
	// six of the eight stacks.
	EXPECT_EQ((std::vector<unsigned>{22001, 21001, 24001, 26001, 27001, 28001}),
		ids(inventory()->GetItemTypeLIst_Inven(4, "All")))
		<< "sub-types 0 and 9 never show";
	EXPECT_TRUE(inventory()->GetItemTypeLIst_Inven(5, "All").empty());
	EXPECT_EQ("", inventory()->GetSellItemName(5, 0));

	EXPECT_EQ((std::vector<unsigned>{22001, 21001, 24001}), ids(inventory()->GetUseBattleItemList()));
	EXPECT_EQ((std::vector<unsigned>{31001, 31002}), ids(inventory()->GetShardItemList()));

	const std::vector<CItem> list = inventory()->GetItemTypeLIst_Inven(4, "All");
	EXPECT_EQ(2u, list[0].m_nCount) << "lists are copies of the stacks";

	CPlayer rider;
	rider.m_bRiding = true;
	GameState::GetInstance()->m_pFieldCharacter = &rider;
	EXPECT_EQ((std::vector<unsigned>{22001, 21001, 24001, 27001, 28001}), ids(inventory()->GetItemClassList(2)))
		<< "no whistle while riding";
}

TEST_F(InventoryLists, ShardSlotListsGoInSlotOrder)
{
	// These lists follow the inventory slots, not the sorting of the tabs: 12001 comes first here
	// but last in the "All" list. 12003 is left out because it has no shard slots.
	EXPECT_EQ((std::vector<unsigned>{12001, 12002}), ids(inventory()->GetItemShardSlotList_UI(0)));
	EXPECT_EQ(2u, inventory()->IsItemShardSlot_UI(0));
	EXPECT_EQ(1u, inventory()->IsItemShardSlot_UI(1));
	EXPECT_EQ(0u, inventory()->IsItemShardSlot_UI(3));
	EXPECT_EQ(0u, inventory()->IsItemShardSlot_UI(4));
	// The arguments are a tab and an inventory slot. The serial comes back when the slot's piece
	// belongs to that tab and has shard slots, otherwise 0.
	EXPECT_EQ(inventory()->GetItemSerial(0), inventory()->GetItemShardSlotList_Serial_UI(0, 0));
	// Without this check the comparison above would also pass with 0 on both sides.
	EXPECT_NE(0u, inventory()->GetItemShardSlotList_Serial_UI(0, 0));
	EXPECT_EQ(0u, inventory()->GetItemShardSlotList_Serial_UI(1, 0)) << "slot 0 holds a weapon";
	EXPECT_EQ(0u, inventory()->GetItemShardSlotList_Serial_UI(0, 4)) << "a weapon without shard slots";
	EXPECT_EQ(0u, inventory()->GetItemShardSlotList_Serial_UI(0, 5000));
	// Tabs 0 to 3 give the thousands digit of their ids: tab 0 gives 2 as in 12001, tab 2 gives 0
	// as in 10001. The tab of stackables gives 9999, which is no digit.
	const unsigned types[] = {2, 1, 0, 3, 9999};
	for (unsigned tab = 0; tab < 5; ++tab)
		EXPECT_EQ(types[tab], CInventory::GetItemType_UI(tab));
}

class Selling : public Possessions
{
};

TEST_F(Selling, UnitsSellForHalfThePriceAndOnlyFromASlotHoldingThemAll)
{
	loadTexts();
	inventory()->AddItemID(21001, -1, 3);
	EXPECT_EQ("Potion", inventory()->GetSellItemName(4, 0));
	// The refused sales run before the good one, so the empty sound record and the gold total
	// below show that they paid nothing.
	EXPECT_EQ(0, inventory()->SellItem(4, 0, 5)) << "5 from a stack of 3";
	EXPECT_EQ(0, inventory()->SellItem(4, 0, 0)) << "nothing to sell";
	EXPECT_EQ(0, inventory()->SellItem(4, 1, 1)) << "past the list";
	EXPECT_TRUE(Sounds.Played.empty());
	EXPECT_EQ(1, inventory()->SellItem(4, 0, 3));
	EXPECT_EQ(111u, inventory()->GetGold());
	EXPECT_EQ(0, inventory()->IsFindItem(21001));
	EXPECT_EQ(std::vector<std::string>{"Sound_Menu_Buy"}, Sounds.Played);

	inventory()->AddItemID(26001, -1, 1);
	EXPECT_EQ(0, inventory()->SellItem(4, 0, 1)) << "26001 is never sold";
	EXPECT_EQ(1, inventory()->IsFindItem(26001));
}

TEST_F(Selling, ASaleTakesExactlyTheUnitsPaidFor)
{
	// A single potion in slot 0 and a stack of 50 in slot 1: selling 10 from the stack
	// must not clear the single one and pay for ten.
	CItem one = items()->GetItem(21001u);
	inventory()->AddItem(one, 0, 1);
	// Naming slot 1 keeps the 50 apart; with -1 they would join the single potion in slot 0.
	inventory()->AddItemID(21001, 1, 50);
	ASSERT_EQ(50u, inventory()->GetInventoryItem(1)->m_nCount);
	const std::vector<CItem> list = inventory()->GetItemTypeLIst_Inven(4, "All");
	ASSERT_EQ(2u, list.size());
	ASSERT_EQ(50u, list[1].m_nCount);

	// Ten units at 37 each pay 370, and they come out of the listed stack alone: 50 becomes 40 and
	// slot 0 keeps its 1.
	EXPECT_EQ(1, inventory()->SellItem(4, 1, 10));
	EXPECT_EQ(370u, inventory()->GetGold());
	EXPECT_EQ(1u, inventory()->GetInventoryItem(0)->m_nCount);
	EXPECT_EQ(40u, inventory()->GetInventoryItem(1)->m_nCount);
	EXPECT_EQ(41u, inventory()->GetItemIDCount(21001));
}

TEST_F(Selling, ASoldPieceOfEquipmentTakesItsShardHolderAlong)
{
	inventory()->AddItemID(12001, -1, 1);
	inventory()->AddItemID(12001, -1, 1);
	const unsigned sold = inventory()->GetItemSerial(0);
	const unsigned kept = inventory()->GetItemSerial(1);
	// The sold serial gets two holders, so the check below fails if the sale drops just one of
	// them.
	for (unsigned serial : {sold, kept, sold})
	{
		CItem sword = inventory()->GetItem_Serial(serial);
		ASSERT_EQ(1, shards()->AddItem(sword));
	}
	shards()->AddShardToSlot(sold, 0, items()->GetItem(31001u));

	const std::vector<CItem> list = inventory()->GetItemTypeLIst_Inven(0, "All");
	// Two pieces of one id may be listed in either order, so the index is found by serial.
	const unsigned index = list[0].m_nSerial == sold ? 0 : 1;
	EXPECT_EQ(1, inventory()->SellItem(0, index, 1));
	EXPECT_EQ(150u, inventory()->GetGold());
	EXPECT_EQ(kept, inventory()->GetItemSerial(1)) << "the very piece listed was sold";
	EXPECT_EQ(0, shards()->IsFindItem(sold)) << "no holder of the sold serial is left";
	EXPECT_EQ(1, shards()->IsFindItem(kept));
}

TEST_F(Possessions, TreasureBoxesNameTheirItemWithUnderscores)
{
	loadTexts();
	EXPECT_EQ(1, inventory()->AddTreasureBoxItem("leather_armor", 1));
	EXPECT_EQ(11001u, inventory()->GetItemSlotToItemId(0));
	EXPECT_EQ("Leather Armor", inventory()->AddTreasureBoxItemName("leather_armor"));
	EXPECT_EQ(0, inventory()->AddTreasureBoxItem("golden_fleece", 1));
	EXPECT_EQ("Not Find Item", inventory()->AddTreasureBoxItemName("golden_fleece"));

	// A box that cannot hand out all its units stays closed, so it gives none.
	fillWithLetters(2);
	// Two slots are free and armour takes one per unit, so 3 cannot fit. AddItemID would place the
	// two that do; a box gives nothing.
	EXPECT_EQ(0, inventory()->AddTreasureBoxItem("chain_mail", 3));
	EXPECT_EQ(0, inventory()->IsFindItem(11002));
	EXPECT_EQ(1, inventory()->AddTreasureBoxItem("chain_mail", 2));
	EXPECT_EQ(2u, inventory()->GetItemIDCount(11002));
}

TEST_F(Possessions, ATreasureBoxOfStackablesHandsOutAllItsUnitsOrNone)
{
	EXPECT_EQ(1, inventory()->AddItemID(21001, -1, 90));
	// Unlike AddItemID, a box spreads stackables over several slots: 9 complete the stack of 90,
	// 99 make a second and 42 a third.
	EXPECT_EQ(1, inventory()->AddTreasureBoxItem("potion", 150));
	EXPECT_EQ(240u, inventory()->GetItemIDCount(21001));

	// Stacks of 99, 99 and 42 and one free slot: room for 57 + 99 potions.
	fillWithLetters(1);
	EXPECT_EQ(0, inventory()->AddTreasureBoxItem("potion", 157));
	EXPECT_EQ(240u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(1, inventory()->AddTreasureBoxItem("potion", 156));
	EXPECT_EQ(396u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(0, inventory()->AddTreasureBoxItem("ether", 1));
}

TEST(InventoryNames, ConversionsBetweenNamesTabsAndIndices)
{
	EXPECT_EQ("magic  sword ", CInventory::ConvertItemName_UnderbarToBlank("magic__sword_"));
	EXPECT_EQ("magic__sword_", CInventory::ConvertItemName_BlankToUnderbar("magic  sword "));
	EXPECT_EQ("", CInventory::ConvertItemName_BlankToUnderbar(nullptr));
	const char* tabs[] = {"Weapon", "Armor", "Helmet", "Accessory", "Consume", "none"};
	for (unsigned tab = 0; tab < 6; ++tab)
		EXPECT_EQ(tabs[tab], CInventory::ConvertItemTypeToName(tab));
	// Indices 0 to 7 are the party characters, and 8 is the "All" that lifts the owner filter in
	// the lists above.
	const char* names[] = {"zadozod", "lysty", "taric", "shira", "edmund", "cyborg", "fox_master", "reinherz", "All"};
	for (unsigned index = 0; index < 9; ++index)
		EXPECT_EQ(names[index], CInventory::ConvertIndexToName(index));
}

TEST_F(Possessions, SkillItemsGrantAndWithdrawTheirSkillForEveryMemberPresent)
{
	CCharacterManager::GetInstance()->m_mapSkillIndex["fire"] = 77;
	CPlayer zadozod, shira;
	GameState::GetInstance()->m_pPartyMember[0] = &zadozod;
	GameState::GetInstance()->m_pPartyMember[3] = &shira;
	inventory()->AddSkillConsumeItem(24001);
	inventory()->AddSkillConsumeItem(24001);
	EXPECT_EQ(std::vector<int>{77}, zadozod.m_AddedSkills);
	EXPECT_EQ(std::vector<int>{77}, shira.m_AddedSkills);
	inventory()->AddSkillConsumeItem(21001);
	inventory()->AddSkillConsumeItem(12001);
	EXPECT_EQ(1u, zadozod.m_AddedSkills.size()) << "no skill, or not a consumable";
	inventory()->RemoveSkillConsumeItem(24001);
	EXPECT_TRUE(zadozod.m_AddedSkills.empty());
	EXPECT_TRUE(shira.m_AddedSkills.empty());
	// The manager is a singleton and outlives the test, so an entry left behind would be seen by
	// later tests.
	CCharacterManager::GetInstance()->m_mapSkillIndex.erase("fire");
}

TEST_F(Possessions, TheCheatFillKeepsKeyItemsAndAddsItsGoods)
{
	inventory()->AddItemID(28001, 5, 1);
	inventory()->AddItemID(22001, 6, 4);
	// Slot 250 lies beyond the slots cleared, so of the 8 units of 22001 the 4 in slot 6 go and
	// these 4 stay.
	inventory()->AddItemID(22001, 250, 4);
	inventory()->Test_Code();
	EXPECT_EQ(28001u, inventory()->GetItemSlotToItemId(5)) << "key items stay";
	EXPECT_EQ(4u, inventory()->GetItemIDCount(22001)) << "only the first 200 slots are cleared";
	EXPECT_EQ(10u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(26001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(27001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(12001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(31001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(13001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(11001));
	EXPECT_EQ(0u, inventory()->GetItemIDCount(10001)) << "not among the goods";
}

} // namespace
