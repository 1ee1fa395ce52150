// The battle script library's stat table, condition and buff queries, skill readers and the
// functions that complete the character and skill records.
#include <string>

#include "BattleGlueFixture.h"
#include "game/rpg/CCharacterManager.h"

using blgluetest::GlueBattle;

namespace
{

// Checks the functions that read and write fighter stats, conditions, buffs and skill records.
// Values are written from one side and read from the other: scripts set stats that are checked in
// C++, and C++ fills fields and records that scripts then query. Fighters hold their own copy of a
// character record, while skill records live in a database that outlasts a test, so tests that
// depend on a missing record must remove it first.
class BlStats : public GlueBattle
{
protected:
	void SetUp() override
	{
		GlueBattle::SetUp();
		AddCast();
	}

	// Builds the expression that reads one stat of the hero: stat(5) is "BL.GetStat(0, 0, 5)".
	static std::string stat(int index) { return "BL.GetStat(0, 0, " + std::to_string(index) + ")"; }
};

} // namespace

TEST_F(BlStats, WritesTruncateOrMaskAsTheirRowSays)
{
	// The conversion differs by row. Many cut the fraction, as 12.9 to 12 and -3.5 to -3; some
	// keep sixteen bits, so 70000 reads 70000 - 65536 = 4464 and -1 reads 65535; others keep the
	// fraction, as 7.25. Row 52 stores 37.9 as a float, which read back as a double is
	// 37.900001525878906.
	const struct
	{
		int Index;
		const char* Value;
		double Read;
	} cases[] = {
		{0, "12.9", 12},        {1, "37.9", 37},        {2, "-3.5", -3},     {3, "301.99", 301}, {4, "70.2", 70},
		{5, "70000", 4464},     {6, "65537", 1},        {35, "65536", 0},    {36, "42.9", 42},   {37, "7", 7},
		{38, "-1", 65535},      {39, "150.5", 150},     {40, "7.25", 7.25},  {41, "2.5", 2.5},   {42, "1.5", 1.5},
		{43, "12.7", 12},       {44, "999.9", 999},     {45, "5000", 5000},  {46, "55.5", 55},   {47, "120", 120},
		{48, "-2.7", -2},       {49, "9.9", 9},         {50, "33.25", 33.25}, {51, "250.5", 250.5},
		{52, "37.9", 37.900001525878906}, {53, "12.125", 12.125},
	};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(Run("BL.SetStat(0, 0, " + std::to_string(c.Index) + ", " + c.Value + ")")) << Output;
		EXPECT_EQ(c.Read, Num(stat(c.Index))) << "index " << c.Index;
	}
	const CCharacterLogic* hero = Slot(0);
	EXPECT_EQ(37.0f, hero->m_CharInfo.Stat.HP);
	EXPECT_EQ(4464, hero->m_CharInfo.Stat.Attack);
	EXPECT_EQ(37.9f, hero->m_CharInfo.Gauge);
	EXPECT_EQ(7.25f, hero->m_CharInfo.MoveSpeed);
	// The fighter's own copy changes, not the database record.
	EXPECT_EQ(5.0f, Record("fa_hero").MoveSpeed);
	// The other party member still has its full 100 HP, so the writes reached the addressed
	// fighter only.
	EXPECT_EQ(100.0f, Slot(1)->m_CharInfo.Stat.HP);
}

TEST_F(BlStats, ReadOnlyRowsIgnoreWritesAndUnknownIndicesReadMinusOne)
{
	CCharacterLogic* hero = Slot(0);
	GameCommon::SCharStat& s = hero->m_CharInfo.Stat;
	// Scripts cannot write these rows, so the fields are filled directly. Nearly all values
	// differ, which exposes a row wired to the wrong field: row 15 reads element entry 6 and row
	// 16 entry 5, against the order of the entries.
	s.MagicAttack = 17;
	s.MagicDefence = 18;
	GameCommon::Element::SEntry* e = s.Elements.Entries;
	e[7].Halved = 0.75f;
	e[8].Halved = 0.5f;
	e[1].Halved = 1.0f;
	e[4].Halved = 4.0f;
	e[6].Halved = 6.0f;
	e[5].Halved = 5.0f;
	e[2].DamageUp = 12.0f;
	e[6].DamageUp = 16.0f;
	e[5].DamageUp = 15.0f;
	e[3].Absorb = 23.0f;
	e[6].Absorb = 26.0f;
	e[5].Absorb = 25.0f;
	s.Conditions.Immunities["Silence"] = true;
	s.Conditions.Immunities["Curse"] = true;
	// Stored as false on purpose: the immunity rows read below expect 1 only twice, for the two
	// that are true.
	s.Conditions.Immunities["Poison"] = false;
	const struct
	{
		int Index;
		double Read;
	} reads[] = {{7, 17},  {8, 18},  {9, 0.75}, {10, 0.5}, {11, 1},  {14, 4},  {15, 6},  {16, 5}, {18, 12},
	             {21, 16}, {22, 15}, {25, 23},  {27, 26},  {28, 25}, {29, 1},  {30, 0},  {32, 0}, {34, 1},
	             {54, -1}, {-1, -1}, {1000, -1}};
	const std::string before = Snapshot();
	for (const auto& r : reads)
	{
		EXPECT_EQ(r.Read, Num(stat(r.Index))) << "index " << r.Index;
		// The write is accepted without an error, even for an index that does not exist, and has
		// no effect.
		ASSERT_TRUE(Run("BL.SetStat(0, 0, " + std::to_string(r.Index) + ", 99)"));
		EXPECT_EQ(r.Read, Num(stat(r.Index))) << "index " << r.Index << " after a write";
	}
	// Snapshot prints no magic values, elements or immunities, which the second reading above
	// covers; this shows that no write landed in another field.
	EXPECT_EQ(before, Snapshot());
	EXPECT_EQ(-1, Num("BL.GetStat(1, 7, 1)"));
	EXPECT_EQ(-1, Num("BL.GetStat(0, -1, 1)"));
}

TEST_F(BlStats, ConditionsAndBuffsOfAFighter)
{
	CCharacterLogic* goblin = Slot(2);
	goblin->m_CharInfo.Stat.Conditions.Conditions["Poison"] = true;
	// An entry that is present but false must answer 0, the same as one that is absent.
	goblin->m_CharInfo.Stat.Conditions.Conditions["Curse"] = false;
	EXPECT_EQ(1, Num("BL.GetIsDebuff(1, 0, 'Poison')"));
	EXPECT_EQ(0, Num("BL.GetIsDebuff(1, 0, 'Curse')"));
	EXPECT_EQ(0, Num("BL.GetIsDebuff(1, 0, 'Silence')"));
	EXPECT_EQ(0, Num("BL.GetIsDebuff(1, 5, 'Poison')"));
	// Asking for a condition must not add it to the fighter's map.
	EXPECT_EQ(0u, goblin->m_CharInfo.Stat.Conditions.Conditions.count("Silence"));

	EXPECT_EQ(0, Num("BL.GetIsBuffExist(1, 0, 6)"));
	SBuffInfo buff;
	buff.Kind = 6;
	buff.Duration = 5000;
	buff.InitialDuration = 5000;
	goblin->m_BuffManager.AddBuff(App.get(), 21, 0, goblin->m_Index, buff, "");
	// Makes sure the buff was accepted, so that a wrong answer below is the script function's and
	// not the buff manager's.
	ASSERT_TRUE(goblin->m_BuffManager.IsBuffExist(6));
	EXPECT_EQ(1, Num("BL.GetIsBuffExist(1, 0, 6)"));
	EXPECT_EQ(0, Num("BL.GetIsBuffExist(1, 0, 7)"));
	EXPECT_EQ(0, Num("BL.GetIsBuffExist(1, 1, 6)"));
}

TEST_F(BlStats, SkillReadersAddAnEmptyRecordForAnUnknownId)
{
	SSkillInfo& cast = Skill(21);
	// Above 32767, so an answer cut to a signed sixteen-bit number would come out negative.
	cast.Attack = 40000;
	cast.Damage = -12;
	cast.MagicAttack = 33;
	cast.MagicDamage = 140;
	cast.ElementType = 3;
	cast.ElementValue = 25;
	cast.TargetType = 3;
	EXPECT_EQ(40000, Num("BL.GetSkillAttack(21)"));
	// The skill number is cut to a whole one, 21.8 to 21, before the lookup.
	EXPECT_EQ(-12, Num("BL.GetSkillDamage(21.8)"));
	EXPECT_EQ(33, Num("BL.GetSkillMagicAttack(21)"));
	EXPECT_EQ(140, Num("BL.GetSkillMagicDamage(21)"));
	EXPECT_EQ(3, Num("BL.GetSkillElementType(21)"));
	EXPECT_EQ(25, Num("BL.GetSkillElementValue(21)"));
	EXPECT_EQ(3, Num("BL.GetSkillTargetType(21)"));
	EXPECT_EQ(5, Num("BL.GetSkillMPConsume(21)"));

	CCharacterManager* db = CCharacterManager::GetInstance();
	// The database outlives the tests: records an earlier test made are not this test's.
	db->m_mapSkillInfo.erase(999);
	// Removed as well, so that the last check can tell whether asking for skill 0 added a record.
	db->m_mapSkillInfo.erase(0);
	ASSERT_EQ(0u, db->m_mapSkillInfo.count(999));
	// The answer is the default of a newly made record, and the next check shows that the record
	// stays in the database.
	EXPECT_EQ(SSkillInfo().TargetType, Num("BL.GetSkillTargetType(999)"));
	EXPECT_EQ(1u, db->m_mapSkillInfo.count(999));
	EXPECT_EQ(0, Num("BL.GetSkillMPConsume(0)"));
	EXPECT_EQ(0u, db->m_mapSkillInfo.count(0));
}

TEST_F(BlStats, SkillCategoriesByRange)
{
	// The numbers probe both sides of the range edges: 12 is still category 2 and 13 is none. They
	// are Lua text so that 142.9 can be given, which is cut to 142 and stays in category 12
	// instead of reaching 143.
	const struct
	{
		const char* Id;
		int Category;
	} cases[] = {{"1", 0},    {"2", 1},    {"4", 1},    {"5", 0},    {"7", 2},     {"12", 2},    {"13", 0},
	             {"21", 3},   {"68", 3},   {"69", 0},   {"71", 4},   {"72", 4},    {"73", 0},    {"75", 5},
	             {"77", 5},   {"78", 0},   {"80", 10},  {"81", 0},   {"83", 7},    {"84", 0},    {"86", 8},
	             {"88", 8},   {"89", 0},   {"91", 9},   {"101", 9},  {"102", 0},   {"104", 12},  {"142", 12},
	             {"142.9", 12}, {"143", 0}, {"144", 0}, {"145", 11}, {"167", 11}, {"168", 0},  {"-3", 0}};
	for (const auto& c : cases)
		EXPECT_EQ(c.Category, Num(std::string("BL.GetCharSkillType(") + c.Id + ")")) << c.Id;
	// The category comes from the number alone, so unlike the skill readers this query adds no
	// record.
	EXPECT_EQ(0u, CCharacterManager::GetInstance()->m_mapSkillInfo.count(143));
}

TEST_F(BlStats, RecordCompletersNeverCreateCharacterRecords)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Counted before the script runs, so that any character record it adds shows as a difference.
	const size_t records = db->m_mapCharInfo.size();
	ASSERT_TRUE(LoadBattleScript("battle_glue_records.lua"));
	EXPECT_EQ(records, db->m_mapCharInfo.size());
	const std::list<pelune::s32> skills = {2, 21, 30, 150};
	// Lists are compared whole, so the order of the skills counts as well as their presence.
	EXPECT_EQ(skills, Record("fa_hero").Skills);
	EXPECT_EQ(7, Record("fa_hero").BasicAttack);
	EXPECT_EQ("lb_hero", db->m_mapLimitBreakName[150]);
	EXPECT_EQ("lb_ghost", db->m_mapLimitBreakName[151]);
	EXPECT_EQ("lb_film", db->m_mapLimitBreakName[152]);
	// This fighter only.
	EXPECT_EQ(9, Slot(3)->GetBasicAttack());
	// The wolf's database record keeps 2 while the fighter itself answers 9, so the change stayed
	// with the one in battle.
	EXPECT_EQ(2, Record("fa_wolf").BasicAttack);
	const std::list<CHARACTER_STATE> states = {0x0B010001, 0x8E000001, 0};
	EXPECT_EQ(states, db->m_mapSkillInfo[500].States);
	EXPECT_EQ(2u, Skill(21).States.size());
	EXPECT_EQ(0x04010001u, Skill(21).States.back());
	EXPECT_FALSE(db->m_mapShowTotalDamage[21]);
	EXPECT_TRUE(db->m_mapShowTotalDamage[22]);
	EXPECT_TRUE(db->m_mapShowTotalDamage[23]);
}
