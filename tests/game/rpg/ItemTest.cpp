/*
 * Checks the item table and the character level table: how rows become items and stats, how misses
 * are answered, and how an id decides stack limit, serial and kind. The tests write small
 * tab-separated tables through the fixture, then load them into a local manager with Set. The
 * ten-thousands digit of an id is its class and the thousands digit its sub-type. On a repeated
 * key the item table keeps the first row, the level table the last.
 */
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CItemManager.h"
#include "tests/game/data/GameDataFixture.h"

#include <set>

namespace
{

class Items : public gamedata::GameDataFixture
{
protected:
	// The rows hold the awkward cases: 12001 appears twice, two ids share the name potion, 70000
	// does not fit 16 bits, and the French texts have no row for 21001.
	static void itemTables()
	{
		// Columns: id price hp mp atk def acc matk mdef eva crit critdmg element slots cond sort spare | name owner skill
		table("ITEM_VALUE.she",
			"id:int\tprice:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\tmatk:int\tmdef:int\teva:int\tcrit:int\t"
			"cd:int\telem:float\tslots:int\tcond:int\tsort:int\tspare:int\tname:text\towner:text\tskill:text\n"
			"12001\t300\t0\t0\t70000\t2\t3\t4\t5\t6\t7\t8\t3.25\t2\t0\t5\t9\tshort sword\tzadozod\tnpt\n"
			"21001\t20\t50\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\tpotion\tAll\theal\n"
			"12001\t999\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t5\t0\tother sword\tAll\tnpt\n"
			"13001\t50\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t4\t2\t0\tpotion\tAll\tnpt\n");
		table("ITEM_TEXT.she", "id:int\tname:text\tdesc:text\n12001\tShort Sword\tA blade\n21001\tPotion\tHeals\n");
		table("ITEM_TEXT_FR.she", "id:int\tname:text\tdesc:text\n12001\tEpee courte\tUne lame\n");
	}
};

TEST_F(Items, StackLimitsFollowTheConsumableRange)
{
	const std::pair<unsigned, unsigned> cases[] = {{19999, 1}, {20000, 99}, {29999, 99}, {30000, 1}};
	for (const auto& c : cases)
	{
		CItem item;
		item.SetItemAll(c.first, "x", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0, 0, "", 0, 0, 1, 0);
		EXPECT_EQ(c.second, item.m_nStackLimit) << c.first;
	}
	const CItem cleared;
	EXPECT_EQ(0u, cleared.m_nCount);
	EXPECT_EQ(1u, cleared.m_nStackLimit);
	EXPECT_EQ(0u, cleared.m_nID);
}

TEST_F(Items, SerialsOnlyForShardsAndEquipmentAndNeverRepeated)
{
	for (unsigned id : {13001u, 21001u})
	{
		CItem item;
		item.m_nID = id;
		item.MakeSerial();
		EXPECT_EQ(0u, item.m_nSerial) << id;
	}
	CItem kept;
	kept.m_nID = 12001;
	kept.m_nSerial = 5;
	kept.MakeSerial();
	EXPECT_EQ(5u, kept.m_nSerial);

	std::set<unsigned> seen;
	for (int i = 0; i < 3000; ++i)
	{
		// The item is destroyed at the end of each pass, yet its serial must not come back within
		// these 1500 draws per id.
		CItem item;
		item.m_nID = i % 2 ? 12001 : 31001;
		item.MakeSerial();
		EXPECT_EQ(item.m_nID, item.m_nSerial / 10000);
		EXPECT_TRUE(seen.insert(item.m_nSerial).second) << "serial drawn twice: " << item.m_nSerial;
	}
	CItem a, b;
	a.m_nID = b.m_nID = 12001;
	a.MakeSerial();
	b.MakeSerial();
	// Equality ignores the serial, since the two were drawn separately.
	EXPECT_TRUE(a == b);
}

TEST_F(Items, TheTableKeepsFirstRowsAndAnswersMissesNeutrally)
{
	itemTables();
	CItemManager items;
	items.Set("data/odsbinary/ITEM_VALUE.she");
	EXPECT_EQ(3u, items.GetSize());
	const CItem sword = items.GetItem(12001u);
	EXPECT_EQ(300u, sword.m_nPrice);
	// The stat keeps 16 bits, so 70000 is stored as 70000 - 65536 = 4464.
	EXPECT_EQ(70000 & 0xFFFF, sword.m_Stat.Attack);
	EXPECT_EQ(8, sword.m_Stat.CriticalDamage);
	EXPECT_EQ(3.25f, sword.m_fElement);
	EXPECT_EQ(1u, sword.m_nCount);
	EXPECT_EQ(9u, sword.m_nSpare);
	// The second row of 12001 is dropped, but its name still leads to the id and so to the first
	// row's price.
	EXPECT_EQ(12001u, items.GetItem(std::string("other sword")).m_nID);
	EXPECT_EQ(300u, items.GetItem(std::string("other sword")).m_nPrice);
	EXPECT_EQ(21001u, items.GetItemIDtoName("potion"));
	EXPECT_EQ(99u, items.GetItem(21001u).m_nStackLimit);

	EXPECT_EQ(0u, items.GetItem(0u).m_nID);
	EXPECT_EQ(0u, items.GetItem(0u).m_nCount);
	EXPECT_EQ(99999u, items.GetItemIDtoName("nothing"));
	EXPECT_EQ("", items.GetItemName(5));
	EXPECT_EQ("npt", items.GetItemSkill(5));
	EXPECT_EQ("heal", items.GetItemSkill(21001));
	EXPECT_EQ(4u, items.GetItemChangeCondition(13001));

	items.Set("data/odsbinary/ITEM_VALUE.she");
	EXPECT_EQ(3u, items.GetSize());
}

TEST_F(Items, DisplayTextsByLanguageSurviveTheNextLanguage)
{
	itemTables();
	CItemManager items;
	items.Set("data/odsbinary/ITEM_VALUE.she");
	EXPECT_EQ("npt", items.GetItemUIName(12001));
	items.SetLanguage(0);
	const std::string english = items.GetItemUIName(12001);
	items.SetLanguage(1);
	EXPECT_EQ("Short Sword", english);
	EXPECT_EQ("Epee courte", items.GetItemUIName(12001));
	// The French table lacks 21001, and the English text does not step in. A language number out
	// of range, as in the loop below, does get the English texts.
	EXPECT_EQ("npt", items.GetItemUIDescription(21001));
	EXPECT_EQ("potion", items.GetItemName(21001));
	for (int language : {9, -1})
	{
		items.SetLanguage(language);
		EXPECT_EQ("Heals", items.GetItemUIDescription(21001)) << language;
	}
}

TEST(ItemKinds, BattleResultKindsByClassAndSubType)
{
	// The class alone does not decide: 23001 gives 6 while 21001 gives 4, and 14001 shares the 7
	// of unknown ids.
	const std::pair<unsigned, unsigned> cases[] = {{12001, 0}, {11001, 1}, {10001, 2}, {13001, 3}, {14001, 7},
		{21001, 4}, {23001, 6}, {31001, 5}, {40000, 7}, {0, 7}};
	for (const auto& c : cases)
		EXPECT_EQ(c.second, CItemManager::GetBattleResultItemType(c.first)) << c.first;
}

TEST_F(Items, AbilityLevelsByCharacterAndLevel)
{
	table("CHAR_EXP.she",
		"key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\tmatk:int\tmdef:int\n"
		"1\t100\t50\t10\t70001\t2\t3\t4\t5\t6\t7\n"
		"200\t0\t40\t0\t0\t0\t0\t0\t0\t0\t0\n"
		"710\t9000\t900\t90\t9\t9\t9\t9\t9\t9\t9\n"
		"710\t9500\t950\t95\t9\t9\t9\t9\t9\t9\t9\n");
	CAbilityLevelManager levels;
	levels.Set("data/odsbinary/CHAR_EXP.she");
	// The row key is the character index times 100 plus the level: reinherz has index 7, so level
	// 10 reads 710. GetMaxExp takes the level first, GetAbilityLevel the character.
	EXPECT_EQ(9500u, levels.GetMaxExp(10, std::string("reinherz")));
	EXPECT_EQ(950u, levels.GetAbilityLevel(7u, 10u).MaxHP);
	EXPECT_EQ(40u, levels.GetAbilityLevel(2u, 0u).MaxHP);
	// A name outside the roster counts as index 0, so level 1 reads key 1. MaxHP comes from the
	// row while HP stays 0.
	const GameCommon::SCharStat monster = levels.GetAbilityLevel(std::string("orc"), 1);
	EXPECT_EQ(50u, monster.MaxHP);
	EXPECT_EQ(70001 & 0xFFFF, monster.Attack);
	EXPECT_EQ(7, monster.MagicDefence);
	EXPECT_EQ(0.0f, monster.HP);
	EXPECT_EQ(0u, levels.GetMaxExp(3, 5u));
	EXPECT_EQ(0u, levels.GetAbilityLevel(5u, 3u).MaxHP);
}

} // namespace
