// One walk through the party's possessions: stacking, selling, buying, shards mounted on
// a concrete piece of equipment, and what the worn items add up to.
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CNpcVendor.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using rpgtest::Possessions;

TEST_F(Possessions, AScenarioFromStacksToWornEquipment)
{
	loadTexts();
	CInventory* inv = inventory();

	// Stacks: 80 + 30 starts a second stack, 60 + 30 joins the first, 120 gives 99.
	CItem potions = items()->GetItem(21001u);
	potions.m_nCount = 80;
	inv->AddItem(potions, 0, 0);
	inv->AddItemID(21001, -1, 30);
	EXPECT_EQ(80u, inv->GetInventoryItem(0)->m_nCount);
	EXPECT_EQ(30u, inv->GetInventoryItem(1)->m_nCount);
	inv->Clear_All();
	potions.m_nCount = 60;
	inv->AddItem(potions, 0, 0);
	inv->AddItemID(21001, -1, 30);
	EXPECT_EQ(90u, inv->GetInventoryItem(0)->m_nCount);
	inv->Clear_All();
	inv->AddItemID(21001, -1, 120);
	EXPECT_EQ(99u, inv->GetItemIDCount(21001));

	// Five armors into three free slots: three placed, each with its own serial, and
	// the two dropped are reported.
	fillWithLetters(3);
	EXPECT_EQ(0, inv->AddItemID(11001, -1, 5));
	EXPECT_EQ(3u, inv->GetItemIDCount(11001));
	inv->Clear_All();

	// Selling 3 potions priced 75 gives 111; 26001 is never sold.
	inv->AddItemID(21001, -1, 3);
	inv->AddItemID(26001, -1, 1);
	EXPECT_EQ(1, inv->SellItem(4, 0, 3));
	EXPECT_EQ(111u, inv->GetGold());
	EXPECT_EQ(0, inv->SellItem(4, 0, 1));
	EXPECT_EQ(1, inv->IsFindItem(26001));

	// The shop: index 10 on a store of 4 gives 20 entries; 3 x 100 with 250 gold fails.
	record(22002, 100, "hi-ether", "All", 1, 0, "npt");
	CNpcVendor shop(4);
	shop.SetStoreItem(10, 22002u);
	EXPECT_EQ(20u, shop.GetStoreSize());
	inv->SetGold(250, false);
	shop.BuyItem(4, 0, 3);
	EXPECT_EQ(250u, inv->GetGold());
	EXPECT_EQ(0, inv->IsFindItem(22002));
	ASSERT_EQ(1u, Popups.Popups.size()) << "the failed purchase says so";
	EXPECT_EQ("Not enough gold", Popups.Popups[0].Text);
	Popups.Popups.clear();

	// A shard mounted into a sword and taken out again, by the sword's serial; a holder
	// keyed by serial 0 refuses every shard; the snapshot truncates HP 12.7 to 12.
	inv->Clear_All();
	inv->AddItemID(12001, -1, 1);
	CItem sword = inv->GetItem_Serial(inv->GetItemSerial(0));
	ASSERT_NE(0u, sword.m_nSerial);
	changeRecord(31001, [](CItem& item) { item.m_Stat.HP = 12.7f; });
	inv->AddItemID(31001, -1, 1);
	const CItem ruby = inv->GetItem_Serial(inv->GetItemSerial(1));
	EXPECT_EQ(0, shards()->IsFindItem(sword.m_nSerial));
	ASSERT_EQ(1, shards()->AddItem(sword));
	ASSERT_EQ(1, shards()->AddShardToSlot(sword.m_nSerial, 0, ruby));
	shards()->UI_AddShardPopup(sword.m_nID, 0, ruby.m_nID);
	inv->RemoveItemID(31001, 1);
	EXPECT_EQ(12u, shards()->GetItemShard(sword.m_nSerial)->GetSlot(0).HP);
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(sword.m_nSerial, 0));
	const CItem back = shards()->RemoveShardToSlot(sword.m_nSerial, 0);
	EXPECT_EQ(ruby.m_nSerial, back.m_nSerial);
	EXPECT_EQ(1, inv->AddItem(back, -1, 1));
	EXPECT_EQ(0u, shards()->GetShardSlotItemID(sword.m_nSerial, 0));
	CItemShard unkeyed(0u, 3u, 12001u);
	EXPECT_EQ(0, unkeyed.SetItemShard(0u, ruby));

	// Worn items: attack 5 + 30 with the accessory's 100 left out; HP 10.9 + 5.5 = 15;
	// the notice only in the field, at battle end and at race end.
	const std::size_t shardNotices = Popups.Popups.size();
	EXPECT_EQ(1u, shardNotices);
	CItemEquipment worn;
	const unsigned helmet = 0, armor = 1, weapon = 2, accessory = 3;
	CItem helm = items()->GetItem(10001u), mail = items()->GetItem(11001u), ring = items()->GetItem(13001u);
	helm.m_Stat.Attack = 5;
	helm.m_Stat.HP = 10.9f;
	mail.m_Stat.HP = 5.5f;
	sword.m_Stat.Attack = 30;
	ring.m_Stat.Attack = 100;
	const int states[] = {8, 11, 12, 14};
	GameState::GetInstance()->m_nCurrentState = states[0];
	worn.Add_Equipment(helmet, helm);
	GameState::GetInstance()->m_nCurrentState = states[1];
	worn.Add_Equipment(armor, mail);
	GameState::GetInstance()->m_nCurrentState = states[2];
	worn.Add_Equipment(weapon, sword);
	GameState::GetInstance()->m_nCurrentState = states[3];
	worn.Add_Equipment(accessory, ring);
	GameState::GetInstance()->m_nCurrentState = 15;
	worn.ShowAddItemPopUp(accessory);
	EXPECT_EQ(35u, worn.GetEquipmentAttack());
	EXPECT_EQ(15u, worn.GetEquipmentHP());
	ASSERT_EQ(shardNotices + 3, Popups.Popups.size());
	EXPECT_EQ("Iron Helm worn as helmet", Popups.Popups[1].Text);
	EXPECT_EQ("Short Sword worn as weapon", Popups.Popups[2].Text);
	EXPECT_EQ("npt worn as accessory", Popups.Popups[3].Text) << "the ring has no display name";

	// Every slot write told the trophy tracker trigger type 2 with the item's id.
	ASSERT_FALSE(Trophies.Events.empty());
	for (const auto& e : Trophies.Events)
	{
		EXPECT_EQ(2, e.Type);
		EXPECT_NE(0u, e.Value);
	}
	EXPECT_EQ(Trophies.Events.back().Value, 31001u) << "the shard back in the inventory was the last write";
}

} // namespace
