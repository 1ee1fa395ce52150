// What mounted shards and the worn accessory's option give a party member, and the member's
// mounting and dismounting of shards, with the inventory full or not.
#include <string>
#include <vector>

#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

// Each test starts from the same small set of numbers, so an expected value can be worked out by
// hand: the character's own share plus what the shards and the accessory give.
class PlayerShardFixture : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		// level 1 of zadozod (0) and lysty (1): max HP 1000, max MP 100, attack 50
		table("CHAR_EXP.she", "key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\t"
							  "matk:int\tmdef:int\n1\t100\t1000\t100\t50\t30\t20\t10\t5\t40\t25\n"
							  "101\t100\t1000\t100\t50\t30\t20\t10\t5\t40\t25\n");
		Singleton<CAbilityLevelManager>::GetInstance()->Set("data/odsbinary/CHAR_EXP.she");

		CCharacterManager* db = CCharacterManager::GetInstance();
		for (const char* key : {"zadozod", "lysty"})
		{
			// Skill 1 and a regeneration of 2 belong to the character, not to any shard. They must
			// still be there when all the shards are gone.
			CCharacterInfo info;
			info.Key = key;
			info.Skills = {1};
			info.Stat.HPRegen = 2.0f;
			db->m_mapCharInfo[key] = info;
		}
		// zadozod resists by himself: Poison immunity, Fire Absorb 10, Fire Halved 20
		GameCommon::SCharStat& own = db->m_mapCharInfo["zadozod"].Stat;
		own.Conditions.SetImmune("Poison", true);
		own.Elements.Entries[1].Absorb = 10.0f;
		own.Elements.Entries[1].Halved = 20.0f;
		// Names and ids must match in both directions: the index finds 90 for "fire_up" and the
		// skill info leads back to the name. The shard 31001 used below gives this skill.
		db->m_mapSkillIndex["attack"] = 1;
		db->m_mapSkillIndex["fire_up"] = 90;
		db->m_mapSkillInfo[1].Key = "attack";
		db->m_mapSkillInfo[90].Key = "fire_up";

		// id, HP, MP, element, change condition, skill
		shardRecord(33002, 5, 3, 0.0f, 0, "npt");
		shardRecord(34001, 0, 0, 0.0f, 0, "Haste");
		shardRecord(34002, 0, 0, 0.0f, 0, "npt");
		shardRecord(35001, 0, 0, 1.30f, 0, "npt");
		shardRecord(37201, 0, 0, 0.0f, 0, "npt");
		shardRecord(13101, 0, 0, 0.0f, 72, "npt");
		shardRecord(13102, 0, 0, 0.0f, 127, "npt");
		shardRecord(13201, 0, 0, 1.90f, 0, "npt");
		shardRecord(13301, 0, 0, 1.20f, 0, "npt");
		shardRecord(13302, 0, 0, 2.15f, 0, "npt");
	}

	void TearDown() override
	{
		// These tables belong to singletons that outlive the test, so they are emptied here, or
		// the next test would start with this one's characters and skills.
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
		CCharacterManager* db = CCharacterManager::GetInstance();
		db->m_mapCharInfo.clear();
		db->m_mapSkillIndex.clear();
		db->m_mapSkillInfo.clear();
		Possessions::TearDown();
	}

	// The id is removed before it is added, so the values given here replace any record the item
	// table already has.
	static void shardRecord(unsigned id, unsigned hp, unsigned mp, float element, unsigned change, const char* skill)
	{
		CItem item;
		item.SetItemAll(id, "item " + std::to_string(id), 10, hp, mp, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, element, change,
			skill, 60, 0, 0, 0);
		items()->RemoveItemTable(id);
		items()->AddItemTable(item);
	}

	//! The first inventory slot holding the id.
	static unsigned slotOf(unsigned id) { return inventory()->GetItemIdToItemSlot(id); }
	static const GameCommon::Element::SEntry& element(const CPlayer& p, int index)
	{
		return p.m_Stat.Elements.Entries[index];
	}
};

TEST_F(PlayerShardFixture, ShardEffectsComeAndGoWithTheirShards)
{
	CPlayer zadozod("zadozod", 1);
	// Puts the item on directly, without taking it from the inventory. The sword goes to place 2
	// and the armour to place 1, while place 0, the helmet, stays empty for a refusal below.
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(11001, 0));
	// Mounted shards are looked up by the serial of the equipment that carries them, so the serial
	// is kept for the checks.
	const unsigned sword = zadozod.GetEquipmentItem(2).m_nSerial;

	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 35001, 0));
	EXPECT_NEAR(30.0f, element(zadozod, 1).DamageUp, 1e-3f) << "1.30 is Fire, 30";
	// Arguments are the equipment place, the shard's id and the shard slot. Each 33002 adds 5 HP
	// and 3 MP regeneration, on the sword as well as on the armour.
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 33002, 1));
	ASSERT_TRUE(zadozod.AddShardInEquipment(1, 33002, 0));
	EXPECT_EQ(2.0f + 10.0f, zadozod.m_Stat.HPRegen) << "two recovery shards of HP 5";
	EXPECT_EQ(6.0f, zadozod.m_Stat.MPRegen);
	EXPECT_FALSE(zadozod.AddShardInEquipment(2, 33002, 1)) << "the slot holds a shard";
	EXPECT_FALSE(zadozod.AddShardInEquipment(2, 21001, 1)) << "a potion is no shard";
	EXPECT_FALSE(zadozod.AddShardInEquipment(0, 33002, 0)) << "no helmet worn";

	// The last argument says where the shard goes: -1 throws it away, 0 or more returns it to the
	// inventory. Its effect ends either way.
	EXPECT_TRUE(zadozod.RemoveShardInEquipment(2, 0, -1));
	EXPECT_NEAR(0.0f, element(zadozod, 1).DamageUp, 1e-3f);
	EXPECT_TRUE(zadozod.RemoveShardInEquipment(2, 1, 0));
	EXPECT_EQ(2.0f + 5.0f, zadozod.m_Stat.HPRegen);
	EXPECT_EQ(0u, inventory()->GetItemIDCount(35001)) << "a negative return slot drops the shard";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(33002));
	EXPECT_FALSE(zadozod.RemoveShardInEquipment(2, 1, 0)) << "already empty";

	// Flags: an "npt" buff names none; one flag given by two shards stays until both are gone.
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 34002, 0));
	EXPECT_TRUE(zadozod.m_Stat.Conditions.Conditions.count("npt") == 0);
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 34001, 1));
	ASSERT_TRUE(zadozod.AddShardInEquipment(1, 34001, 1));
	// Swaps 34002 for 37201 in one step and drops the old shard. 37201 gives "exp up" although its
	// record names no skill.
	ASSERT_TRUE(zadozod.ChangeShardToEquipment(2, 37201, 0, -1));
	EXPECT_TRUE(zadozod.m_Stat.Conditions.IsDeBuffEnable("exp up"));
	EXPECT_TRUE(zadozod.RemoveShardInEquipment(1, 1, -1));
	EXPECT_TRUE(zadozod.m_Stat.Conditions.IsDeBuffEnable("Haste")) << "the sword's shard still gives it";
	// The armour's Haste shard went just before, so the sword was the last source. Withdrawing its
	// options ends the flags, and UpdateShardOption can bring them back because the shards
	// themselves are still mounted.
	zadozod.DeleteShardOption(sword);
	EXPECT_FALSE(zadozod.m_Stat.Conditions.IsDeBuffEnable("Haste"));
	EXPECT_FALSE(zadozod.m_Stat.Conditions.IsDeBuffEnable("exp up"));
	EXPECT_EQ(34001u, shards()->GetShardSlotItemID(sword, 1)) << "withdrawing leaves the shards mounted";
	zadozod.UpdateShardOption(sword);
	EXPECT_TRUE(zadozod.m_Stat.Conditions.IsDeBuffEnable("Haste"));
}

TEST_F(PlayerShardFixture, OptionsOfAHolderlessSerialChangeNothingButWithdrawingRecomputes)
{
	CPlayer lysty("lysty", 1);
	// A marker: level 1 gives an attack of 50, so 7 survives only as long as nothing recomputes
	// the stats.
	lysty.m_Stat.Attack = 7;
	lysty.UpdateShardOption(123456);
	lysty.UpdateShardOption(0);
	EXPECT_EQ(7, lysty.m_Stat.Attack) << "not even the stats";
	lysty.DeleteShardOption(0);
	EXPECT_EQ(7, lysty.m_Stat.Attack);
	// A serial other than 0 recomputes the stats even if nobody wears it, so the marker is
	// overwritten with 50. Applying options, or passing serial 0, leaves it alone.
	lysty.DeleteShardOption(123456);
	EXPECT_EQ(50, lysty.m_Stat.Attack);
}

TEST_F(PlayerShardFixture, OneSkillFromTwoShardsIsHeldOnceAndUntilTheLastGoes)
{
	CPlayer zadozod("zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(10001, 0));
	// Both shards give skill 90, yet it is listed once beside the character's own skill 1.
	// Removing the helmet's shard keeps the skill, because the sword's still gives it.
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 31001, 0));
	ASSERT_TRUE(zadozod.AddShardInEquipment(0, 31001, 0));
	EXPECT_EQ(std::vector<int>{90}, zadozod.m_AddedSkills);
	EXPECT_EQ((std::vector<int>{1, 90}), zadozod.m_SkillList);
	EXPECT_TRUE(zadozod.RemoveShardInEquipment(0, 0, 0));
	EXPECT_TRUE(zadozod.IsEnableSkill(90));
	EXPECT_TRUE(zadozod.RemoveShardInEquipment(2, 0, 0));
	EXPECT_FALSE(zadozod.IsEnableSkill(90));
	EXPECT_EQ(2u, inventory()->GetItemIDCount(31001));
}

TEST_F(PlayerShardFixture, TakingOffAnAccessoryUndoesOnlyWhatItsOptionGave)
{
	CPlayer zadozod("zadozod", 1), lysty("lysty", 1);
	// Goes through the inventory as a player would. Place 3 holds one accessory, so each call also
	// takes off the previous one, and that undoing is what the test checks.
	const auto wear = [](CPlayer& p, unsigned id) {
		inventory()->AddItemID(id, -1, 1);
		ASSERT_TRUE(p.AddEquipment(slotOf(id), 3)) << id;
	};

	// lysty: an immunity for Poison, then an Absorb accessory in its place
	wear(lysty, 13101);
	EXPECT_TRUE(lysty.m_Stat.Conditions.IsImmune("Poison"));
	// Putting on the new accessory must remove the Poison immunity, since lysty does not have it
	// on her own.
	wear(lysty, 13301);
	EXPECT_FALSE(lysty.m_Stat.Conditions.IsImmune("Poison"));
	EXPECT_NEAR(20.0f, element(lysty, 1).Absorb, 1e-3f);
	wear(lysty, 13102);
	EXPECT_NEAR(0.0f, element(lysty, 1).Absorb, 1e-3f);
	EXPECT_TRUE(lysty.m_Stat.Conditions.IsImmune("Curse")) << "127 is every ailment";
	wear(lysty, 13201);
	EXPECT_FALSE(lysty.m_Stat.Conditions.IsImmune("Curse"));
	EXPECT_FALSE(lysty.m_Stat.Conditions.IsImmune("Silence"));

	// zadozod's own resistances survive every change of accessory.
	wear(zadozod, 13101);
	// Taking off 13101 must not remove the Poison immunity here, because zadozod had it before he
	// wore anything.
	wear(zadozod, 13301);
	EXPECT_TRUE(zadozod.m_Stat.Conditions.IsImmune("Poison")) << "immune by himself";
	EXPECT_NEAR(10.0f + 20.0f, element(zadozod, 1).Absorb, 1e-3f);
	wear(zadozod, 13302);
	EXPECT_NEAR(10.0f, element(zadozod, 1).Absorb, 1e-3f) << "only the accessory's 20 is taken off";
	EXPECT_NEAR(15.0f, element(zadozod, 2).Absorb, 1e-3f);
	// Halved starts at his own 20. Adding 90 would make 110, but it stops at 100, so only 80 went
	// in.
	wear(zadozod, 13201);
	EXPECT_NEAR(0.0f, element(zadozod, 2).Absorb, 1e-3f);
	EXPECT_NEAR(100.0f, element(zadozod, 1).Halved, 1e-3f) << "Halved stops at 100";
	// Taking off the full 90 would leave 10 and eat into his own share. Removing the 80 that took
	// effect returns to 20.
	wear(zadozod, 13102);
	EXPECT_NEAR(20.0f, element(zadozod, 1).Halved, 1e-3f) << "the 80 that went in comes out";
	EXPECT_TRUE(zadozod.m_Stat.Conditions.IsImmune("Silence"));
	wear(zadozod, 13301);
	EXPECT_FALSE(zadozod.m_Stat.Conditions.IsImmune("Silence"));
	EXPECT_TRUE(zadozod.m_Stat.Conditions.IsImmune("Poison"));

	// 13301 is still worn and already counted: 10 + 20 = 30. Two more calls must not raise it to
	// 50 or 70.
	zadozod.UseItemAccessoryOption(0);
	zadozod.UseItemAccessoryOption(0);
	EXPECT_NEAR(30.0f, element(zadozod, 1).Absorb, 1e-3f) << "applying the same accessory again adds nothing";
}

TEST_F(PlayerShardFixture, ScreenMountingChecksEverythingBeforeAnythingMoves)
{
	CPlayer zadozod("zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	const unsigned sword = zadozod.GetEquipmentItem(2).m_nSerial;
	inventory()->AddItemID(21001, -1, 1);
	inventory()->AddItemID(35001, -1, 1);
	inventory()->AddItemID(33002, -1, 1);
	// The screens name shards and equipment by serial, not by slot, so the serials are fetched
	// first.
	const unsigned potion = inventory()->GetItemSerial(slotOf(21001));
	const unsigned fire = inventory()->GetItemSerial(slotOf(35001));
	const unsigned regen = inventory()->GetItemSerial(slotOf(33002));
	ASSERT_NE(0u, fire);

	// Each call fails a different check with the other arguments valid. Afterwards the shard is
	// still in the inventory, no effect is active and no popup was shown.
	EXPECT_FALSE(zadozod.AddMountShardToEquipment_UI(sword, 0, 987654)) << "no such shard";
	EXPECT_FALSE(zadozod.AddMountShardToEquipment_UI(sword, 0, potion)) << "not a shard";
	EXPECT_FALSE(zadozod.AddMountShardToEquipment_UI(sword, 2, fire)) << "the sword has two slots";
	EXPECT_FALSE(zadozod.AddMountShardToEquipment_UI(555, 0, fire)) << "nothing worn with that serial";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(35001));
	EXPECT_NEAR(0.0f, element(zadozod, 1).DamageUp, 1e-3f);
	EXPECT_TRUE(Popups.Popups.empty());

	EXPECT_TRUE(zadozod.AddMountShardToEquipment_UI(sword, 0, fire));
	EXPECT_EQ(35001u, shards()->GetShardSlotItemID(sword, 0));
	EXPECT_EQ(0u, inventory()->GetItemIDCount(35001));
	EXPECT_NEAR(30.0f, element(zadozod, 1).DamageUp, 1e-3f);
	EXPECT_EQ(1u, Popups.Popups.size());

	// Exchanging into a full inventory: the old shard takes the new one's slot.
	fillWithLetters(0);
	// Works although no slot is free, because the new shard leaves the inventory and makes room
	// for the old one.
	EXPECT_TRUE(zadozod.AddMountShardToEquipment_UI(sword, 0, regen));
	EXPECT_EQ(33002u, shards()->GetShardSlotItemID(sword, 0));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(35001));
	EXPECT_EQ(fire, inventory()->GetItemSerial(slotOf(35001))) << "the very shard";
	EXPECT_NEAR(0.0f, element(zadozod, 1).DamageUp, 1e-3f);
	// His own 2 plus 5 from the one regeneration shard.
	EXPECT_EQ(7.0f, zadozod.m_Stat.HPRegen);

	// Unlike the screen's call, which exchanges, this one refuses an occupied shard slot. Slot 1
	// is free and accepts the same shard.
	EXPECT_FALSE(zadozod.AddMountShardToEquipment(2, slotOf(35001), 0)) << "the slot holds a shard";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(35001)) << "a shard that was not mounted stays";
	EXPECT_TRUE(zadozod.AddMountShardToEquipment(2, slotOf(35001), 1));
	EXPECT_EQ(0u, inventory()->GetItemIDCount(35001));
}

TEST_F(PlayerShardFixture, ShardsStayMountedWhenTheInventoryHasNoRoom)
{
	CPlayer zadozod("zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	const unsigned sword = zadozod.GetEquipmentItem(2).m_nSerial;
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 35001, 0));
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 33002, 1));
	fillWithLetters(0);

	// No way of taking a shard off may lose it, so with the inventory full each of them fails and
	// leaves both shards and their effects as they were.
	EXPECT_FALSE(zadozod.RemoveShardToEquipment_UI(sword, 0));
	EXPECT_FALSE(zadozod.RemoveShardInEquipment(2, 0, 5));
	EXPECT_FALSE(zadozod.ChangeShardToEquipment(2, 34001, 0, 5));
	EXPECT_FALSE(zadozod.RemoveShard(sword, 0, 5)) << "the inventory slot is taken";
	zadozod.RemoveAllShard(sword);
	EXPECT_EQ(35001u, shards()->GetShardSlotItemID(sword, 0));
	EXPECT_EQ(33002u, shards()->GetShardSlotItemID(sword, 1));
	EXPECT_NEAR(30.0f, element(zadozod, 1).DamageUp, 1e-3f) << "and keep acting";

	// Frees slot 7. RemoveAllShard starts with shard slot 0, fills the free place and leaves the
	// second shard mounted.
	inventory()->RemoveItem(7, 99);
	zadozod.RemoveAllShard(sword);
	EXPECT_EQ(1u, inventory()->GetItemIDCount(35001)) << "one free slot: the first shard";
	EXPECT_EQ(33002u, shards()->GetShardSlotItemID(sword, 1));
	EXPECT_TRUE(zadozod.RemoveShard(sword, 1, 400) == false) << "no such inventory slot";
	inventory()->RemoveItem(8, 99);
	// Slot 8 has just been freed, so the shard fits exactly there. The regeneration falls back to
	// his own 2 and the inventory is full again.
	EXPECT_TRUE(zadozod.RemoveShard(sword, 1, 8));
	EXPECT_EQ(2.0f, zadozod.m_Stat.HPRegen);
	EXPECT_TRUE(inventory()->IsFull());
	// Drops the sword's entry from the shard list, once both shards are out of it.
	zadozod.RemoveShardListItem(sword);
	EXPECT_FALSE(shards()->IsFindItem(sword));
}

TEST_F(PlayerShardFixture, ExchangingFromTheInventoryAndMountingOnEquipmentThatLiesThere)
{
	CPlayer zadozod("zadozod", 1);
	ASSERT_TRUE(zadozod.AddItemToEquipment_Load(12001, 0));
	const unsigned sword = zadozod.GetEquipmentItem(2).m_nSerial;
	ASSERT_TRUE(zadozod.AddShardInEquipment(2, 35001, 0));
	// These are added before the letters fill what is left, so the inventory is full when the
	// exchanges begin.
	inventory()->AddItemID(33002, -1, 1);
	inventory()->AddItemID(11001, -1, 1);
	inventory()->AddItemID(34001, -1, 1);
	inventory()->AddItemID(21001, -1, 1);
	fillWithLetters(0);

	EXPECT_FALSE(zadozod.ChangeShard(sword, 1, slotOf(33002))) << "an empty shard slot has nothing to exchange";
	EXPECT_FALSE(zadozod.ChangeShard(sword, 0, slotOf(21001))) << "a potion is no shard";
	EXPECT_FALSE(zadozod.ChangeShard(4242, 0, slotOf(33002)));
	// The slot that 33002 leaves takes 35001. The fire bonus ends, and regeneration becomes 2 + 5
	// = 7.
	EXPECT_TRUE(zadozod.ChangeShard(sword, 0, slotOf(33002))) << "the full inventory takes the old shard back";
	EXPECT_EQ(33002u, shards()->GetShardSlotItemID(sword, 0));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(35001));
	EXPECT_EQ(0u, inventory()->GetItemIDCount(33002));
	EXPECT_NEAR(0.0f, element(zadozod, 1).DamageUp, 1e-3f);
	EXPECT_EQ(7.0f, zadozod.m_Stat.HPRegen);

	// Armour in the inventory takes a shard, which gives nobody anything.
	const unsigned armor = inventory()->GetItemSerial(slotOf(11001));
	// Arguments are the inventory slot of the equipment, that of the shard, and the shard slot.
	// The shard is filed under the armour's serial, so it can be mounted while nobody wears the
	// armour.
	EXPECT_FALSE(zadozod.AddMountShardToInven(slotOf(21001), slotOf(34001), 0)) << "a potion has no shard slots";
	EXPECT_TRUE(zadozod.AddMountShardToInven(slotOf(11001), slotOf(34001), 1));
	EXPECT_EQ(34001u, shards()->GetShardSlotItemID(armor, 1));
	EXPECT_EQ(0u, inventory()->GetItemIDCount(34001));
	// Haste stays off, because shard effects reach a member only through equipment he wears.
	EXPECT_FALSE(zadozod.m_Stat.Conditions.IsDeBuffEnable("Haste"));
	EXPECT_FALSE(zadozod.AddMountShardToInven(slotOf(11001), slotOf(35001), 1)) << "the slot holds a shard";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(35001));
}

} // namespace
