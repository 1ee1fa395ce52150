/*
 * Checks the sums and limits of the character records on values built in each test, without tables
 * or a fixture. Stat records are added onto each other, ailments and immunities are set by name,
 * and a character's effective stats are recomputed from its base stats and its two buff lists. The
 * expected values show which fields add up, which are replaced and where a result is cut off.
 */
#include <gtest/gtest.h>

#include "game/rpg/CCharacterInfo.h"

using GameCommon::DeBuff;
using GameCommon::SCharStat;

TEST(CharacterRecords, StatSumsClampHpToMaximaAndKeepUnsummedFields)
{
	SCharStat a;
	a.HP = 90.0f;
	a.MaxHP = 100;
	a.WeaponAttack = 7;
	a.EXP = 5;
	a.MaxEXP = 9;
	SCharStat b;
	b.HP = 50.0f;
	b.WeaponAttack = 100;
	b.EXP = 100;
	b.MaxEXP = 100;
	b.Attack = 3;
	// HP 90 + 50 is cut to the maximum of 100. WeaponAttack, EXP and MaxEXP take no part in the
	// sum and keep the left side's values.
	a += b;
	EXPECT_EQ(100.0f, a.HP);
	EXPECT_EQ(7, a.WeaponAttack);
	EXPECT_EQ(5u, a.EXP);
	EXPECT_EQ(9u, a.MaxEXP);
	EXPECT_EQ(3, a.Attack);
}

TEST(CharacterRecords, SixteenBitStatSumsSaturateInsteadOfWrapping)
{
	SCharStat a;
	a.Attack = 65000;
	a.MagicDefence = 65535;
	SCharStat b;
	b.Attack = 1000;
	b.MagicDefence = 1;
	// Wrapping at 16 bits would turn 66000 into 464 and 65536 into 0.
	a += b;
	EXPECT_EQ(65535, a.Attack);
	EXPECT_EQ(65535, a.MagicDefence);
}

TEST(CharacterRecords, StatSumsCopyConditionsAndAddElements)
{
	SCharStat a;
	a.Conditions.Conditions["Poison"] = true;
	a.Conditions.Conditions["Curse"] = true;
	SCharStat b;
	b.Conditions.Conditions["Poison"] = false;
	b.Conditions.Immunities["Silence"] = true;
	b.Elements.Entries[8].Absorb = 2.5f;
	// Conditions in b replace those of the same name, even with false; names b lacks, such as
	// Curse, stay.
	a += b;
	EXPECT_FALSE(a.Conditions.IsDeBuffEnable("Poison"));
	EXPECT_TRUE(a.Conditions.IsDeBuffEnable("Curse"));
	EXPECT_TRUE(a.Conditions.IsImmune("Silence"));
	EXPECT_EQ(2.5f, a.Elements.Entries[8].Absorb);
}

// The immune character refuses a new ailment and can always be cured.
TEST(CharacterRecords, ConditionAndImmunityCases)
{
	struct Case
	{
		const char* what;
		bool immune;
		// When this is false no entry is made beforehand, and start has no effect.
		bool present;
		bool start;
		bool set;
		bool expected;
	};
	const Case cases[] = {
		{"immune, absent, set on: refused", true, false, false, true, false},
		{"immune, on, set off: cured", true, true, true, false, false},
		{"immune, off, set on: refused", true, true, false, true, false},
		{"not immune, absent, set on", false, false, false, true, true},
		{"not immune, on, set off", false, true, true, false, false},
	};
	for (const Case& c : cases)
	{
		DeBuff d;
		if (c.present)
			d.Conditions["Poison"] = c.start;
		if (c.immune)
			d.Immunities["Poison"] = true;
		d.SetDeBuff("Poison", c.set);
		EXPECT_EQ(c.expected, d.IsDeBuffEnable("Poison")) << c.what;
	}
}

TEST(CharacterRecords, SetImmuneCuresAndAllCoversTheSixAilments)
{
	DeBuff d;
	d.SetDeBuff("Poison", true);
	d.SetImmune("Poison", true);
	EXPECT_FALSE(d.IsDeBuffEnable("Poison"));
	EXPECT_TRUE(d.IsImmune("Poison"));

	DeBuff all;
	all.SetImmune("all", false);
	EXPECT_EQ(6u, all.Immunities.size());
	for (const auto& e : all.Immunities)
		EXPECT_FALSE(e.second) << e.first;
	// A name outside the six shows that all also covers entries already there. The upper case of
	// All makes no difference.
	all.Immunities["sneak attack"] = false;
	all.SetImmune("All", true);
	EXPECT_EQ(7u, all.Immunities.size());
	for (const auto& e : all.Immunities)
		EXPECT_TRUE(e.second) << e.first;
}

TEST(CharacterRecords, ElementValuesByNameWithHalvedClamped)
{
	GameCommon::Element e;
	// The number picks the field: 0 is DamageUp, 1 Halved and 2 Absorb. Halved is held within 0 to
	// 100.
	e.SetElement("Water", 1, 150.0f);
	EXPECT_EQ(100.0f, e.Entries[2].Halved);
	e.SetElement("water", 1, -300.0f);
	EXPECT_EQ(0.0f, e.Entries[2].Halved);
	e.SetElement("void", 0, 4.0f);
	e.SetElement("Life", 2, 3.0f);
	EXPECT_EQ(4.0f, e.Entries[6].DamageUp);
	EXPECT_EQ(3.0f, e.Entries[5].Absorb);
	GameCommon::Element before = e;
	e.SetElement("Ice", 0, 9.0f);
	for (int i = 0; i < GameCommon::Element::Count; ++i)
		EXPECT_EQ(before.Entries[i].DamageUp, e.Entries[i].DamageUp);
}

TEST(CharacterRecords, StatusBuffsRepeatOnlyWhenAllowedAndNeverTouchBaseStats)
{
	CCharacterInfo info;
	info.BaseStat.MaxHP = 300;
	info.BaseStat.Attack = 10;
	SCharStat bonus;
	bonus.Attack = 5;
	bonus.Conditions.Conditions["HPAbsorb"] = true;
	// The third argument picks the buff list, the fourth allows repeats. The refused repeat leaves
	// 10 + 5 = 15; the two allowed buffs bring it to 25.
	info.AddStatusBuff(4, bonus, true, false);
	info.AddStatusBuff(4, bonus, true, false);
	EXPECT_EQ(15, info.Stat.Attack);
	info.AddStatusBuff(4, bonus, false, true);
	info.AddStatusBuff(4, bonus, false, true);
	EXPECT_EQ(25, info.Stat.Attack);
	EXPECT_EQ(10, info.BaseStat.Attack);
	EXPECT_TRUE(info.Stat.Conditions.IsDeBuffEnable("HPAbsorb"));
	info.StatusBuffs.clear();
	info.StatusBuffs2.clear();
	// The stats are built again from the base and the now empty lists, so a condition brought by a
	// buff goes with it.
	info.OnChangeStat();
	EXPECT_FALSE(info.Stat.Conditions.IsDeBuffEnable("HPAbsorb"));
}

TEST(CharacterRecords, RecomputingClampsHpToTheBaseMaximum)
{
	CCharacterInfo info;
	info.Stat.HP = 500.0f;
	info.BaseStat.MaxHP = 300;
	info.OnChangeStat();
	EXPECT_EQ(300.0f, info.Stat.HP);
	EXPECT_EQ(2, info.BasicAttack);
	EXPECT_EQ(1, info.Level);
	EXPECT_EQ(100, info.LimitGaugeMax);
}
