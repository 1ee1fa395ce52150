// The stat arithmetic of buffs: the deltas their start builds and how a character record adds
// them up.
#include <gtest/gtest.h>

#include "game/fighter/CBuff.h"
#include "game/rpg/CCharacterInfo.h"

using GameCommon::SCharStat;

namespace
{

// Sets only what the arithmetic needs; the duration keeps its default, since no buff runs in these
// tests.
SBuffInfo buffStatInfo(int kind, int value, bool percent)
{
	SBuffInfo info;
	info.Kind = kind;
	info.Value = value;
	info.Percent = percent;
	info.FirstList = true;
	return info;
}

// The values are picked to show edge cases: HP is half its maximum, so a percentage of the wrong
// one stands out, Defence 5 quickly reaches zero, and Critical 999 leaves a fraction to truncate.
SCharStat buffStatBlock()
{
	SCharStat s;
	s.MaxHP = 1000;
	s.MaxMP = 200;
	s.HP = 500;
	s.MP = 50;
	s.Attack = 100;
	s.Defence = 5;
	s.MagicAttack = 80;
	s.MagicDefence = 40;
	s.Evade = 30;
	s.Accuracy = 60;
	s.Critical = 999;
	return s;
}

} // namespace

TEST(BuffStat, AmountIsValueOrTruncatedPercentage)
{
	// The percentage is not capped, so 150 % of 200 is 300. A plain value ignores the statistic.
	// For -25 % of 10 the result of -2.5 becomes -2; rounding down would give -3.
	struct
	{
		int value;
		bool percent;
		float statistic;
		int expected;
	} cases[] = {
		{10, true, 999.0f, 99},  // 99.9 truncates
		{-25, true, 10.0f, -2},  // toward zero
		{7, false, 999.0f, 7},
		{150, true, 200.0f, 300},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, CBuff::GetBuffValue(buffStatInfo(14, c.value, c.percent), c.statistic))
			<< c.value << (c.percent ? "%" : "") << " of " << c.statistic;
}

TEST(BuffStat, StartDeltasFollowTheBuffTable)
{
	// Percentages of HP and MP are taken from the maxima: 20 % of 1000 is 200, where 20 % of the
	// current 500 would be 100.
	const SCharStat stat = buffStatBlock();
	// Some rows fold several fields into one number. Kind 6 adds MaxHP and HP, 100 + 100; kind 7
	// expects 10 * 1000 + 10, so each field shows in its own digits. Kind 34 truncates 9.99 to 9.
	// Element values are clamped to 0 to 100, so 150 gives 100 and -50 gives 0. Kinds 35 and 99
	// must leave the fields they read at zero.
	struct
	{
		int kind;
		int value;
		bool percent;
		// A plain function pointer is enough, because the lambdas capture nothing.
		int (*field)(const SCharStat&);
		int expected;
	} cases[] = {
		{4, 20, true, [](const SCharStat& d) { return int(d.HP); }, 200},
		{5, 50, true, [](const SCharStat& d) { return int(d.MP); }, 100},
		{6, 10, true, [](const SCharStat& d) { return int(d.MaxHP) + int(d.HP); }, 200},
		{7, 10, false, [](const SCharStat& d) { return int(d.MaxMP) * 1000 + int(d.MP); }, 10010},
		{14, 10, true, [](const SCharStat& d) { return int(d.Attack); }, 10},
		{49, 3, false, [](const SCharStat& d) { return int(d.Attack); }, 3},
		{15, 50, true, [](const SCharStat& d) { return int(d.MagicAttack); }, 40},
		{21, 100, true, [](const SCharStat& d) { return int(d.Defence); }, 5},
		{20, 50, true, [](const SCharStat& d) { return int(d.MagicDefence); }, 20},
		{53, 10, true, [](const SCharStat& d) { return int(d.Evade); }, 3},
		{19, 50, true, [](const SCharStat& d) { return int(d.Accuracy); }, 30},
		{34, 1, true, [](const SCharStat& d) { return int(d.Critical); }, 9},
		{8, 30, false, [](const SCharStat& d) { return int(d.Elements.Entries[1].Halved); }, 30},
		{12, 40, true, [](const SCharStat& d) { return int(d.Elements.Entries[6].Halved); }, 40},
		{13, 150, false, [](const SCharStat& d) { return int(d.Elements.Entries[5].Halved); }, 100},
		{38, -50, false, [](const SCharStat& d) { return int(d.Elements.Entries[2].Halved); }, 0},
		{48, -10, false, [](const SCharStat& d) { return int(pelune::s16(d.MagicDefence)); }, -10},
		{35, 50, true, [](const SCharStat& d) { return int(d.Attack) + int(d.HP) + int(d.MaxHP); }, 0},
		{99, 50, true, [](const SCharStat& d) { return int(d.Attack) + int(d.Defence); }, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, c.field(CBuff::BuildStartDelta(buffStatInfo(c.kind, c.value, c.percent), stat, 0)))
			<< "buff " << c.kind;
}

TEST(BuffStat, AilmentsSetOnlyTheirOwnFlag)
{
	// In the order of the kinds 43 to 48, as the loop finds the name at kind - 43; a new name has
	// to keep that order.
	const char* const names[] = {"Silence", "Berserk", "Confusion", "Paralyze", "Poison", "Curse"};
	for (int kind = 43; kind <= 48; ++kind)
	{
		const SCharStat d = CBuff::BuildStartDelta(buffStatInfo(kind, 0, false), buffStatBlock(), 0);
		// One entry in total, so the check of the name below also rules out every other condition.
		ASSERT_EQ(1u, d.Conditions.Conditions.size()) << kind;
		EXPECT_TRUE(d.Conditions.IsDeBuffEnable(names[kind - 43])) << kind;
	}
	EXPECT_TRUE(CBuff::BuildStartDelta(buffStatInfo(47, 0, false), buffStatBlock(), 0).Conditions.Immunities.empty());
}

TEST(BuffStat, ElementalWardLeavesExactlyOneNaturalElementOpen)
{
	// Runs through two full rounds of four. The open element is r % 4 + 1: r = 5 leaves entry 2 at
	// zero and puts 1, 3 and 4 at 100. Entries 5 and 6 are outside the draw and stay at zero.
	for (unsigned r = 0; r < 8; ++r)
	{
		const SCharStat d = CBuff::BuildStartDelta(buffStatInfo(32, 0, false), buffStatBlock(), r);
		int warded = 0;
		for (int e = 1; e <= 4; ++e)
			warded += d.Elements.Entries[e].Halved == 100.0f ? 1 : 0;
		EXPECT_EQ(3, warded) << r;
		EXPECT_EQ(0.0f, d.Elements.Entries[r % 4 + 1].Halved) << r;
		EXPECT_EQ(0.0f, d.Elements.Entries[5].Halved + d.Elements.Entries[6].Halved);
	}
}

TEST(BuffStat, RestoringDeltasHealOnceAcrossRecomputations)
{
	CCharacterInfo info;
	info.BaseStat = buffStatBlock();
	info.Stat = info.BaseStat;
	SCharStat heal;
	heal.HP = 200.0f;
	heal.MP = 30.0f;
	// Adding the entry recomputes the stats by itself: 500 + 200 = 700 HP and 50 + 30 = 80 MP,
	// with no call to OnChangeStat().
	info.AddStatusBuff(4, heal, true, false);
	EXPECT_EQ(700.0f, info.Stat.HP);
	EXPECT_EQ(80.0f, info.Stat.MP);
	SCharStat attack;
	attack.Attack = 5;
	info.AddStatusBuff(14, attack, true, false);
	// By now the stats have been recomputed twice more with the heal still listed. HP must stay at
	// 700 and not climb to 900 or 1100.
	info.OnChangeStat();
	EXPECT_EQ(700.0f, info.Stat.HP);
	EXPECT_EQ(80.0f, info.Stat.MP);
	EXPECT_EQ(105, info.Stat.Attack);
	// Without its entry the attack bonus is gone at the next recomputation, while the restored HP
	// stays.
	info.StatusBuffs.clear();
	info.OnChangeStat();
	EXPECT_EQ(700.0f, info.Stat.HP);
	EXPECT_EQ(100, info.Stat.Attack);
}

TEST(BuffStat, RaisedMaximumCarriesItsHealAndTakesOnlyTheMaximumBack)
{
	CCharacterInfo info;
	info.BaseStat = buffStatBlock();
	info.Stat = info.BaseStat;
	// Starts at full HP, so the heal of 100 has room only if the maximum is raised first.
	info.Stat.HP = 1000.0f;
	info.AddStatusBuff(6, CBuff::BuildStartDelta(buffStatInfo(6, 100, false), info.Stat, 0), true, false);
	EXPECT_EQ(1100u, info.Stat.MaxHP);
	EXPECT_EQ(1100.0f, info.Stat.HP);
	info.OnChangeStat();
	EXPECT_EQ(1100.0f, info.Stat.HP);
	// The maximum falls back to 1000 and caps HP there; the heal is not subtracted as a second
	// step.
	info.StatusBuffs.clear();
	info.OnChangeStat();
	EXPECT_EQ(1000u, info.Stat.MaxHP);
	EXPECT_EQ(1000.0f, info.Stat.HP);
}

TEST(BuffStat, LoweringDeltasStopAtZero)
{
	CCharacterInfo info;
	info.BaseStat = buffStatBlock();
	info.Stat = info.BaseStat;
	// Takes 30 from each statistic: Attack 100 to 70, MagicDefence 40 to 10, Evade 30 to exactly
	// 0, and Defence 5 stops at 0.
	const SCharStat curse = CBuff::BuildStartDelta(buffStatInfo(48, -30, false), info.Stat, 0);
	info.AddStatusBuff(48, curse, true, false);
	EXPECT_EQ(70, info.Stat.Attack);
	EXPECT_EQ(0, info.Stat.Defence);
	EXPECT_EQ(10, info.Stat.MagicDefence);
	EXPECT_EQ(0, info.Stat.Evade);
	EXPECT_TRUE(info.Stat.Conditions.IsDeBuffEnable("Curse"));
	SCharStat shrink;
	// The field is unsigned, so -5000 is stored wrapped. The sum has to read it as signed again,
	// giving 1000 - 5000 and thus 0, and HP follows its maximum down.
	shrink.MaxHP = pelune::u32(-5000);
	info.AddStatusBuff(6, shrink, false, false);
	EXPECT_EQ(0u, info.Stat.MaxHP);
	EXPECT_EQ(0.0f, info.Stat.HP);
	// The curse is in the first list and the shrink in the second, so both must be cleared before
	// the base values return.
	info.StatusBuffs.clear();
	info.StatusBuffs2.clear();
	info.OnChangeStat();
	EXPECT_EQ(100, info.Stat.Attack);
	EXPECT_EQ(5, info.Stat.Defence);
	EXPECT_EQ(1000u, info.Stat.MaxHP);
}
