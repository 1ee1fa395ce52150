/*
 * Checks how shards are mounted on equipment, first on a single holder and then through the
 * manager that finds holders by the equipment's serial. An item with a serial and shard slots gets
 * a holder; mounting stores a snapshot of the shard in a slot, and removing builds an item again
 * from the item table and the snapshot's serial. Serial 0 is no key at either level. The holder
 * itself overwrites a slot, while the manager refuses one that is occupied.
 */
#include "game/rpg/CItemShard.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using rpgtest::Possessions;

// The HP is written straight into m_Stat, so that fractions such as 12.7 reach the snapshot code
// as they are.
CItem shardItem(unsigned id, const std::string& skill, float hp = 0.0f, unsigned attack = 0)
{
	CItem item;
	item.SetItemAll(id, "shard", 0, 0, 0, attack, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0.0f, 0, skill, 0, 0, 1, 0);
	item.m_Stat.HP = hp;
	return item;
}

TEST(ShardHolder, SnapshotsTruncateTheirBonusesAndKeepTheShardsSerial)
{
	CItem item = shardItem(31001, "fire_up", 12.7f, 70);
	item.m_Stat.MP = 0.9f;
	item.m_Stat.WeaponAttack = 5;
	item.m_Stat.MaxHP = 900;
	item.m_nSerial = 310010007;
	const ItemShard shard = CItemShard::ItemToShard(item);
	EXPECT_EQ(31001u, shard.ID);
	EXPECT_EQ("fire_up", shard.Skill);
	EXPECT_EQ(12u, shard.HP);
	EXPECT_EQ(0u, shard.MP);
	EXPECT_EQ(70u, shard.Attack);
	EXPECT_EQ(310010007u, shard.Serial);
	// Values outside the unsigned range are clamped, -3 to 0 and 1e20 to 0xFFFFFFFF. A plain cast
	// of such floats would be undefined in C++.
	item.m_Stat.HP = -3.0f;
	item.m_Stat.MP = 1e20f;
	EXPECT_EQ(0u, CItemShard::ItemToShard(item).HP);
	EXPECT_EQ(0xFFFFFFFFu, CItemShard::ItemToShard(item).MP);

	// The ID alone makes an item with count 0, stack limit 1 and serial 0, so the caller has to
	// supply whatever else it needs.
	ItemShard mounted;
	mounted.ID = 31001;
	const CItem back = CItemShard::ShardToItem(mounted);
	EXPECT_EQ(31001u, back.m_nID);
	EXPECT_EQ(0u, back.m_nCount);
	EXPECT_EQ(1u, back.m_nStackLimit);
	EXPECT_EQ(0u, back.m_nSerial);
}

TEST(ShardHolder, SlotsInUseOnlyAndSerialZeroRefusesEverything)
{
	CItemShard holder(120010001u, 2u, 12001u);
	const unsigned two = 2;
	// With two slots only 0 and 1 are valid.
	EXPECT_EQ(0, holder.SetItemShard(two, shardItem(31001, "a"))) << "slot = slot count";
	EXPECT_EQ(1, holder.SetItemShard(0u, shardItem(31001, "a")));
	EXPECT_EQ(1, holder.SetItemShard(0u, shardItem(31002, "b"))) << "the holder itself overwrites";
	EXPECT_EQ(31002u, holder.GetSlot(0).ID);
	EXPECT_EQ(0, holder.RemoveItemShard(2));
	// An index beyond the slots gives an empty string, not a null pointer, so the result can be
	// compared directly.
	EXPECT_STREQ("", holder.GetShardSkill(7));

	// Serial 0 discards the slot count of 3 and the item id as well, which is why each slot
	// refuses a shard.
	CItemShard none(0u, 3u, 12001u);
	EXPECT_EQ(0u, none.GetSlotCount());
	EXPECT_EQ(0u, none.GetItemID());
	for (unsigned slot = 0; slot < 3; ++slot)
		EXPECT_EQ(0, none.SetItemShard(slot, shardItem(31001, "a"))) << slot;

	CItemShard greedy(120010002u, 7u, 12001u);
	EXPECT_EQ(3u, greedy.GetSlotCount()) << "three slots at most";
}

TEST(ShardHolder, AnEmptiedSlotNamesNoSkill)
{
	CItemShard holder(120010001u, 3u, 12001u);
	holder.SetItemShard(1u, shardItem(31001, "fire_up"));
	EXPECT_STREQ("fire_up", holder.GetShardSkill(1));
	// Removal has to clear the skill name along with the ID.
	holder.RemoveItemShard(1);
	EXPECT_EQ(0u, holder.GetSlot(1).ID);
	EXPECT_STREQ("", holder.GetShardSkill(1)) << "a member's skill must not be withdrawn for a shard gone";
	holder.SetItemShard(1u, shardItem(31001, "fire_up"));
	holder.SetItemShard(1u, shardItem(31002, ""));
	EXPECT_STREQ("", holder.GetShardSkill(1)) << "a shard without skill replaces the name too";

	CItemShard copy;
	// The copy is taken while slot 0 is empty, so a later mount in the original must not show up
	// in it.
	copy = holder;
	EXPECT_EQ(31002u, copy.GetSlot(1).ID);
	holder.SetItemShard(0u, shardItem(33001, "regen"));
	EXPECT_STREQ("", copy.GetShardSkill(0)) << "copies share nothing";

	// Only the slot count is checked to drop to 0; the skill in slot 0 can still be read. A skill
	// name alone therefore does not prove that the slot is in use.
	holder.Clear();
	EXPECT_EQ(0u, holder.GetSlotCount());
	EXPECT_STREQ("regen", holder.GetShardSkill(0)) << "Clear leaves the slot records";
}

TEST(ShardHolder, AbilitySumsSkipPercentShardsAndWrap)
{
	CItemShard holder(120010001u, 3u, 12001u);
	EXPECT_EQ(0u, holder.GetShardAbility().MaxHP);
	// IDs 32000 to 32999 are left out of the sums, and the test stands on both edges: 31999 and
	// 33000 count. A shard's HP goes into MaxHP after truncation, 7 + 3 = 10, and Attack wraps at
	// 16 bits, 65600 to 64.
	holder.SetItemShard(0u, shardItem(32000, "", 100.0f, 1000));
	holder.SetItemShard(1u, shardItem(31999, "", 7.5f, 65000));
	holder.SetItemShard(2u, shardItem(33000, "", 3.0f, 600));
	holder.SetShardAbility();
	EXPECT_EQ(10u, holder.GetShardAbility().MaxHP);
	EXPECT_EQ((65000 + 600) & 0xFFFF, holder.GetShardAbility().Attack);
	holder.SetItemShard(1u, shardItem(32999, "", 7.5f, 65000));
	// The sums are worked out afresh on each call: with slot 1 now a percent shard only 3 and 600
	// remain, not added to the earlier totals.
	holder.SetShardAbility();
	EXPECT_EQ(3u, holder.GetShardAbility().MaxHP);
	EXPECT_EQ(600, holder.GetShardAbility().Attack);
}

class ShardManager : public Possessions
{
protected:
	// Takes record 12001 and sets the serial and the slot count, the two values that decide
	// whether a holder is made.
	static CItem weapon(unsigned serial, unsigned slots)
	{
		CItem item = items()->GetItem(12001u);
		item.m_nSerial = serial;
		item.m_nShardSlots = slots;
		return item;
	}
};

TEST_F(ShardManager, HoldersAreMadeForItemsWithSlotsAndTheFirstOfASerialWins)
{
	EXPECT_EQ(0, shards()->AddItem(weapon(120010001, 0)));
	EXPECT_EQ(0, shards()->AddItem(weapon(0, 2))) << "serial 0 keys nothing";
	EXPECT_EQ(0, shards()->IsFindItem(0));
	EXPECT_EQ(1, shards()->AddItem(weapon(120010001, 2)));
	EXPECT_EQ(1, shards()->AddShardToSlot(120010001, 1, items()->GetItem(31001u)));
	// Adding the same serial again also reports 1, yet lookups still reach the first holder, with
	// its two slots and its shard.
	EXPECT_EQ(1, shards()->AddItem(weapon(120010001, 3)));
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(120010001, 1)) << "lookups find the older holder";
	EXPECT_EQ(2u, shards()->GetItemShard_Type(120010001).GetSlotCount());
	EXPECT_EQ(12001u, shards()->GetShardItemID(120010001));
	// An unknown serial gives id 0, a holder with serial 0 or an empty optional, depending on the
	// call.
	EXPECT_EQ(0u, shards()->GetShardItemID(5));
	EXPECT_EQ(0u, shards()->GetItemShard_Type(5).GetSerial());
	EXPECT_FALSE(shards()->GetItemShard(5).has_value());
}

TEST_F(ShardManager, MountingNeedsAnEmptySlotInUseAndRemovingGivesTheShardBack)
{
	shards()->AddItem(weapon(120010002, 2));
	CItem ruby = items()->GetItem(31001u);
	// A serial of its own shows below that the very same shard comes back.
	ruby.m_nSerial = 310015555;
	EXPECT_EQ(1, shards()->AddShardToSlot(120010002, 0, ruby));
	EXPECT_EQ(0, shards()->AddShardToSlot(120010002, 0, items()->GetItem(33001u))) << "occupied";
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(120010002, 0));
	EXPECT_EQ(0, shards()->AddShardToSlot(120010002, 2, items()->GetItem(33001u))) << "slot 2 of 2";
	EXPECT_EQ(0, shards()->AddShardToSlot(120010002, 3, items()->GetItem(33001u)));
	EXPECT_EQ(0, shards()->AddShardToSlot(999, 0, items()->GetItem(33001u)));
	EXPECT_EQ(1, shards()->IsShardSlot(120010002, 0));
	EXPECT_EQ(0, shards()->IsShardSlot(120010002, 1));

	// Failure is told by an item with id 0, for an empty slot as for an unknown serial.
	EXPECT_EQ(0u, shards()->RemoveShardToSlot(120010002, 1).m_nID) << "empty slot";
	EXPECT_EQ(0u, shards()->RemoveShardToSlot(999, 0).m_nID) << "no holder";
	const CItem back = shards()->RemoveShardToSlot(120010002, 0);
	EXPECT_EQ(31001u, back.m_nID);
	EXPECT_EQ(310015555u, back.m_nSerial);
	// Snapshots carry no price, so the 150 shows that the item is rebuilt from its table record.
	EXPECT_EQ(150u, back.m_nPrice) << "the table's record";
	EXPECT_EQ(0u, shards()->GetShardSlotItemID(120010002, 0));
	EXPECT_STREQ("", shards()->GetItemShard_Type(120010002).GetShardSkill(0));
}

TEST_F(ShardManager, RemovalKeepsTheOrderAndListsGoByTheItemInsideTheSerial)
{
	for (unsigned serial : {120010001u, 110010001u, 120010003u})
	{
		CItem item = weapon(serial, 1);
		// The item id is the serial without its last four digits: 120010001 / 10000 = 12001. Lists
		// are grouped by it, so type 0 holds the two 12001 weapons and type 1 the single 11001.
		item.m_nID = serial / 10000;
		shards()->AddItem(item);
	}
	ASSERT_EQ(2u, shards()->GetShardList(0).size());
	EXPECT_EQ(1u, shards()->GetShardList(1).size());
	EXPECT_TRUE(shards()->GetShardList(3).empty());
	EXPECT_EQ(9999u, CItemShardManager::GetTypeNumber(3));
	EXPECT_EQ(0u, CItemShardManager::GetTypeNumber(2));

	EXPECT_EQ(1, shards()->RemoveItem(110010001));
	EXPECT_EQ(0, shards()->RemoveItem(110010001));
	const std::vector<CItemShard> left = shards()->GetShardList(0);
	ASSERT_EQ(2u, left.size());
	EXPECT_EQ(120010001u, left[0].GetSerial());
	// The two holders left keep the order in which they were added.
	EXPECT_EQ(120010003u, left[1].GetSerial());

	const GameCommon::SCharStat none = shards()->GetShardAvility(42);
	EXPECT_EQ(0u, none.MaxHP);
	EXPECT_EQ(0, none.Attack);
	EXPECT_TRUE(none.Conditions.Conditions.empty());
}

TEST_F(ShardManager, AHolderHandedOutStaysValidWhileTheListGrows)
{
	shards()->AddItem(weapon(120010009, 2));
	shards()->AddShardToSlot(120010009, 1, items()->GetItem(33001u));
	// The optional holds a copy. Neither the 500 additions, which may move the manager's storage,
	// nor the removal and Clear() below may change it.
	const std::optional<CItemShard> saved = shards()->GetItemShard(120010009);
	ASSERT_TRUE(saved.has_value());
	for (unsigned i = 0; i < 500; ++i)
		shards()->AddItem(weapon(120020000 + i, 1));
	shards()->RemoveShardToSlot(120010009, 1);
	EXPECT_EQ(33001u, saved->GetSlot(1).ID);
	EXPECT_EQ(120010009u, saved->GetSerial());
	shards()->Clear();
	EXPECT_EQ(0, shards()->IsFindItem(120010009));
}

TEST_F(ShardManager, TheMountNoticeFillsItsTextSafely)
{
	loadTexts();
	shards()->UI_AddShardPopup(12001, 0, 31001);
	ASSERT_EQ(1u, Popups.Popups.size());
	// Only the name is filled in; "%n%d 100%" comes out letter for letter, so the text must not be
	// used as a printf format.
	EXPECT_EQ("Ruby Shard is mounted %n%d 100%", Popups.Popups[0].Text);
	EXPECT_EQ("OK", Popups.Popups[0].Button);
	EXPECT_EQ(&CItemShardManager::ShardPopupProcess, Popups.Popups[0].OnPress);
}

} // namespace
