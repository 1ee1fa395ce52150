/*
 * Puts items into the four worn slots and checks what the getters then report: IDs, serials, stat
 * sums and the popup shown on wearing. Slots are numbered helmet 0, armor 1, weapon 2 and
 * accessory 3, while the UI getters take a tab in another order. The fixture resets the shared
 * inventory, shards and game state around each test.
 */
#include "game/rpg/CItemEquipment.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using rpgtest::Possessions;

CItem gear(unsigned id, float hp, unsigned attack)
{
	CItem item;
	// The arguments 1 to 7 fill the stats from defence to critical damage, each different so that
	// a mixed-up getter shows. The serial is built from the ID: 12001 gives 120010001.
	item.SetItemAll(id, "gear", 0, 0, 0, attack, 1, 2, 3, 4, 5, 6, 7, "All", 1, 0.0f, 0, "", 0, 0, 1, id * 10000 + 1);
	item.m_Stat.HP = hp;
	item.m_Stat.MP = hp / 2;
	return item;
}

class Equipment : public Possessions
{
protected:
	CItemEquipment Worn;
};

TEST_F(Equipment, ItemsGoOnlyIntoTheSlotOfTheirSubType)
{
	const unsigned weapon = 2, armor = 1;
	EXPECT_EQ(1, Worn.Add_Equipment(weapon, gear(12001, 0, 30)));
	EXPECT_EQ(12001u, Worn.GetEquipmentID(2));
	// 12002 is a weapon like 12001, so the armor slot refuses it and stays empty.
	EXPECT_EQ(0, Worn.Add_Equipment(armor, gear(12002, 0, 30)));
	EXPECT_EQ(0u, Worn.GetEquipmentID(1));
	EXPECT_EQ(0, Worn.IsEquipmentItem(armor));
	EXPECT_EQ(1, Worn.IsEquipmentItem(weapon));
	const unsigned past = 4;
	EXPECT_EQ(0, Worn.Add_Equipment(past, gear(14001, 0, 1)));

	EXPECT_EQ(120010001u, Worn.GetEquipmentSerial(weapon));
	EXPECT_EQ(120010001u, Worn.GetEquipmentSerial_UI(0));
	EXPECT_EQ(0u, Worn.GetEquipmentSerial_UI(4));
	EXPECT_EQ(12001u, Worn.GetEquipmentItem_UI(0).m_nID);
	EXPECT_EQ(1u, Worn.GetEquipmentShardSlots_UI(0));
	EXPECT_EQ(30, Worn.GetEquipmentItemStat_UI(0).Attack);
	EXPECT_EQ(30, Worn.GetEquipmentItemStat(2).Attack);
	EXPECT_EQ(0u, Worn.GetEquipmentItem_UI(9).m_nID);
	Worn.GetEquipmentItem(9).m_nID = 12345;
	EXPECT_EQ(0u, Worn.GetEquipmentItem(9).m_nID) << "a bad tab's spare is cleared again";
	// Tab 0 is the weapon, 1 the armor, 2 the helmet and 3 the accessory.
	const unsigned slots[] = {2, 1, 0, 3};
	for (unsigned tab = 0; tab < 4; ++tab)
		EXPECT_EQ(slots[tab], CItemEquipment::GetEquipmentType_UI(tab));

	EXPECT_EQ(12001u, Worn.GetEquipmentItem_Serial(120010001).m_nID);
	const CItem none = Worn.GetEquipmentItem_Serial(5);
	EXPECT_EQ(0u, none.m_nID);
	EXPECT_EQ(1u, none.m_nStackLimit);

	shards()->AddItem(Worn.GetEquipmentItem_UI(0));
	EXPECT_EQ(120010001u, Worn.GetEquipItemShard(2).GetSerial());
	Worn.Init();
	EXPECT_EQ(0, Worn.IsEquipmentItem(weapon));
}

TEST_F(Equipment, SumsRunOverHelmetArmorAndWeaponOnly)
{
	EXPECT_EQ(0u, Worn.GetEquipmentAttack());
	EXPECT_EQ(0u, Worn.GetEquipmentHP());
	for (unsigned slot = 0; slot < 4; ++slot)
		EXPECT_EQ(0, Worn.IsEquipmentItem(slot));

	const unsigned helmet = 0, armor = 1, weapon = 2, accessory = 3;
	Worn.Add_Equipment(helmet, gear(10001, 10.9f, 5));
	Worn.Add_Equipment(armor, gear(11001, 5.5f, 0));
	// 10.9 and 5.5 count as 10 and 5; truncating their sum of 16.4 would give 16. MP is half of
	// HP, so 5.45 and 2.75 give 5 + 2.
	EXPECT_EQ(15u, Worn.GetEquipmentHP()) << "each item truncated before it is added";
	EXPECT_EQ(7u, Worn.GetEquipmentMP());
	Worn.Init();
	Worn.Add_Equipment(helmet, gear(10001, 0, 5));
	Worn.Add_Equipment(weapon, gear(12001, 0, 30));
	// None of the accessory's values may reach the sums. Helmet and weapon carry the same small
	// stats, so the checks below expect each of them doubled.
	Worn.Add_Equipment(accessory, gear(13001, 1000, 100));
	EXPECT_EQ(35u, Worn.GetEquipmentAttack());
	EXPECT_EQ(0u, Worn.GetEquipmentHP());
	EXPECT_EQ(2u, Worn.GetEquipmentDefence());
	EXPECT_EQ(4u, Worn.GetEquipmentAccuracy());
	EXPECT_EQ(6u, Worn.GetEquipmentMagicAttack());
	EXPECT_EQ(8u, Worn.GetEquipmentMagicDefence());
	EXPECT_EQ(10u, Worn.GetEquipmentEvade());
	EXPECT_EQ(12u, Worn.GetEquipmentCritical());
	EXPECT_EQ(14u, Worn.GetEquipmentCriticalDamage());
	Worn.Add_Equipment(armor, gear(11001, 0, 65535));
	EXPECT_EQ(65570u, Worn.GetEquipmentAttack()) << "sums are 32-bit";
}

TEST_F(Equipment, TheNewItemNoticeShowsInTheFieldAtBattleEndAndAtRaceEndOnly)
{
	// The notice takes its pattern and the item's display name from these texts, so they have to
	// be loaded before the first item is worn.
	loadTexts();
	const unsigned armor = 1;
	for (int state = 0; state <= 16; ++state)
	{
		GameState::GetInstance()->m_nCurrentState = state;
		const std::size_t before = Popups.Popups.size();
		Worn.Add_Equipment(armor, gear(11001, 0, 0));
		const bool shown = state == 8 || state == 12 || state == 15;
		EXPECT_EQ(shown ? before + 1 : before, Popups.Popups.size()) << "state " << state;
	}
	ASSERT_EQ(3u, Popups.Popups.size());
	EXPECT_EQ("Leather Armor worn as armor", Popups.Popups[0].Text);
	EXPECT_EQ("OK", Popups.Popups[0].Button);
	EXPECT_EQ(&CItemEquipment::PopupProcess, Popups.Popups[0].OnPress);
}

} // namespace
