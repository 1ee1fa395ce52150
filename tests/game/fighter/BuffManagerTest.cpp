// A fighter's buffs without effect models: stacking, refreshing, cures, immunity, removal and
// the stats of the bearer while they last.
#include <gtest/gtest.h>

#include "collada/animation/STriggeredEvent.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CBuffManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"

namespace
{

// Durations are milliseconds here, as no buff in these tests has a model. Passing primary as false
// files the buff's delta in StatusBuffs2 instead of StatusBuffs.
SBuffInfo buffMgrInfo(int kind, int value, int durationMs, bool stacks, bool primary = true)
{
	SBuffInfo info;
	info.Kind = kind;
	info.Value = value;
	info.Duration = durationMs;
	info.AllowRepeat = stacks;
	info.FirstList = primary;
	return info;
}

class BuffManager : public ::testing::Test
{
protected:
	// AddBuff() gets indexes, not pointers, so the bearer has to stand in slot 0 of the character
	// manager before a buff is added. Maxima and attributes go into BaseStat and reach Stat
	// through OnChangeStat(); HP and MP are current values and are set in Stat. HP 800 of 1000
	// leaves 200 for heals.
	void SetUp() override
	{
		CFighterRandom::SeedAll(7);
		Db = CCharacterManager::GetInstance();
		Bearer = new CCharacterLogic();
		Bearer->m_Index = 0;
		Db->m_pCharacterLogic[0] = Bearer;
		GameCommon::SCharStat& base = Bearer->m_CharInfo.BaseStat;
		base.MaxHP = 1000;
		base.MaxMP = 100;
		base.Attack = 100;
		base.Defence = 50;
		base.MagicDefence = 20;
		Bearer->m_CharInfo.Stat.HP = 800.0f;
		Bearer->m_CharInfo.Stat.MP = 40.0f;
		Bearer->m_CharInfo.OnChangeStat();
	}
	// Buffs end while the bearer is still registered and alive. The slot is emptied before
	// Release(), so the shared manager keeps no pointer to a freed fighter.
	void TearDown() override
	{
		Bearer->m_BuffManager.DeleteAllBuff();
		Db->m_pCharacterLogic[0] = nullptr;
		Bearer->Release();
	}
	// No application object is passed, and fighter 0 is both caster and bearer.
	void add(const SBuffInfo& info) { Buffs().AddBuff(nullptr, 1, 0, 0, info, "buff_test"); }
	CBuffManager& Buffs() { return Bearer->m_BuffManager; }
	const GameCommon::SCharStat& Stat() const { return Bearer->m_CharInfo.Stat; }

	CCharacterManager* Db = nullptr;
	CCharacterLogic* Bearer = nullptr;
};

} // namespace

TEST_F(BuffManager, SameBuffRefreshesUnlessItStacks)
{
	add(buffMgrInfo(14, 10, 100, false));
	// Refreshes the first buff: one entry in each list and Attack 110, not 120.
	add(buffMgrInfo(14, 10, 100, false));
	EXPECT_EQ(1u, Buffs().GetBuffList().size());
	EXPECT_EQ(1u, Bearer->m_CharInfo.StatusBuffs.size());
	EXPECT_EQ(110, Stat().Attack);
	Buffs().DeleteAllBuff();
	EXPECT_EQ(100, Stat().Attack);

	// Stacking copies of the same kind run on their own clocks, 100 and 300 ms, and both count:
	// 100 + 10 + 10 = 120.
	add(buffMgrInfo(14, 10, 100, true));
	add(buffMgrInfo(14, 10, 300, true));
	EXPECT_EQ(2u, Buffs().GetBuffList().size());
	EXPECT_EQ(2u, Bearer->m_CharInfo.StatusBuffs.size());
	EXPECT_EQ(120, Stat().Attack);
	Buffs().Update(150);
	EXPECT_EQ(2u, Buffs().GetBuffList().size()) << "a finished buff ends at the next update";
	// Takes out the copy of 100 ms, which was over at 150 but still counted; Attack falls to 110.
	Buffs().Update(0);
	EXPECT_EQ(1u, Buffs().GetBuffList().size());
	EXPECT_EQ(110, Stat().Attack);
	// 150 + 200 = 350 ms, past the 300 of the second copy.
	Buffs().Update(200);
	Buffs().Update(0);
	EXPECT_TRUE(Buffs().GetBuffList().empty());
	EXPECT_EQ(100, Stat().Attack);
}

TEST_F(BuffManager, AnAilmentStaysWhileAnotherOfItsBuffsLasts)
{
	add(buffMgrInfo(47, 0, 100, true));
	add(buffMgrInfo(47, 0, 300, true));
	EXPECT_TRUE(Stat().Conditions.IsDeBuffEnable("Poison"));
	// At 150 ms the first poison is over and the second has 150 ms left. Removing the first must
	// not clear the flag that both of them set.
	Buffs().Update(150);
	Buffs().Update(0);
	ASSERT_EQ(1u, Buffs().GetBuffList().size());
	EXPECT_TRUE(Stat().Conditions.IsDeBuffEnable("Poison"));
	Buffs().Update(200);
	Buffs().Update(0);
	EXPECT_FALSE(Stat().Conditions.IsDeBuffEnable("Poison"));
}

TEST_F(BuffManager, CuresTakeTheirAilmentsAwayAtTheNextUpdate)
{
	// Each row names a cure and which ailments outlast it: 29 ends poison (47), 30 ends paralysis
	// (46), 23 ends both and 26 ends neither.
	struct
	{
		int cure;
		bool poisonLeft;
		bool paralysisLeft;
	} cases[] = {{29, false, true}, {30, true, false}, {23, false, false}, {26, true, true}};
	for (const auto& c : cases)
	{
		add(buffMgrInfo(46, 0, 10000, false));
		add(buffMgrInfo(47, 0, 10000, false));
		add(buffMgrInfo(c.cure, 0, 10000, false));
		// Adding a cure only schedules the removals, so both ailments are still there until the
		// update below.
		EXPECT_TRUE(Buffs().IsBuffExist(46) && Buffs().IsBuffExist(47)) << "cure " << c.cure;
		Buffs().Update(0);
		EXPECT_EQ(c.poisonLeft, Buffs().IsBuffExist(47)) << "cure " << c.cure;
		EXPECT_EQ(c.paralysisLeft, Buffs().IsBuffExist(46)) << "cure " << c.cure;
		EXPECT_EQ(c.poisonLeft, Stat().Conditions.IsDeBuffEnable("Poison")) << "cure " << c.cure;
		EXPECT_EQ(c.paralysisLeft, Stat().Conditions.IsDeBuffEnable("Paralyze")) << "cure " << c.cure;
		// The cure is a buff with a duration of its own and stays after its work is done.
		EXPECT_TRUE(Buffs().IsBuffExist(c.cure));
		// Empties the lists for the next row; otherwise its ailments would refresh leftovers.
		Buffs().DeleteAllBuff();
	}
}

TEST_F(BuffManager, AnImmuneBearerRefusesTheAilmentOnly)
{
	Bearer->m_CharInfo.BaseStat.Conditions.SetImmune("Poison", true);
	Bearer->m_CharInfo.OnChangeStat();
	add(buffMgrInfo(47, 0, 1000, false));
	EXPECT_FALSE(Buffs().IsBuffExist(47));
	EXPECT_FALSE(Stat().Conditions.IsDeBuffEnable("Poison"));
	// Immunity goes by the name of the ailment: being immune to poison does not keep silence off.
	add(buffMgrInfo(43, 0, 1000, false));
	EXPECT_TRUE(Buffs().IsBuffExist(43));
	EXPECT_TRUE(Stat().Conditions.IsDeBuffEnable("Silence"));
}

TEST_F(BuffManager, RemoveAllThenUpdateEndsEveryBuffAndEmptiesBothLists)
{
	// Mixes single, stacking and secondary buffs, so that removal has to clear both status lists
	// of the bearer. The curse of -20 in the second list lowers Attack as well: 100 + 10 - 20 =
	// 90.
	add(buffMgrInfo(14, 10, 10000, false));
	add(buffMgrInfo(16, 10, 10000, true));
	add(buffMgrInfo(16, 10, 10000, true));
	add(buffMgrInfo(17, 5, 10000, false, false));
	add(buffMgrInfo(48, -20, 10000, false, false));
	EXPECT_EQ(5u, Buffs().GetBuffList().size());
	EXPECT_EQ(50, Stat().Defence) << "50 + 10 + 10 - 20";
	EXPECT_EQ(90, Stat().Attack);
	// Queues the removals without touching lists or stats. The next update ends all five and must
	// leave the queue empty too.
	Buffs().RemoveAllBuff();
	EXPECT_EQ(5u, Buffs().GetBuffList().size()) << "removals wait for the next update";
	Buffs().Update(0);
	EXPECT_TRUE(Buffs().GetBuffList().empty());
	EXPECT_TRUE(Buffs().GetRemoveList().empty());
	EXPECT_TRUE(Bearer->m_CharInfo.StatusBuffs.empty());
	EXPECT_TRUE(Bearer->m_CharInfo.StatusBuffs2.empty());
	EXPECT_EQ(100, Stat().Attack);
	EXPECT_EQ(50, Stat().Defence);
	EXPECT_EQ(20, Stat().MagicDefence);
	EXPECT_FALSE(Stat().Conditions.IsDeBuffEnable("Curse"));
}

TEST_F(BuffManager, HealsRestoreOnceAndHalfForEnemies)
{
	// 20 % of the maximum of 1000 is 200, so a player goes from 800 to 1000, while an enemy gets
	// half of it and stops at 900.
	struct
	{
		TEAM_TYPE team;
		float hp;
	} cases[] = {{TEAM_PLAYER, 1000.0f}, {TEAM_ENEMY, 900.0f}};
	for (const auto& c : cases)
	{
		Bearer->m_Team = c.team;
		// Set anew for each row, because a heal remains after its buff is deleted.
		Bearer->m_CharInfo.Stat.HP = 800.0f;
		SBuffInfo heal = buffMgrInfo(4, 20, 10000, false);
		heal.Percent = true;
		add(heal);
		EXPECT_EQ(c.hp, Stat().HP) << c.team;
		// Another buff makes the stats be recomputed while the heal is still listed. The enemy row
		// is the telling one: at 900 a second heal would show, whereas the player is already at
		// the maximum.
		add(buffMgrInfo(14, 10, 10000, false));
		EXPECT_EQ(c.hp, Stat().HP) << "recomputing heals again, team " << c.team;
		Buffs().DeleteAllBuff();
		EXPECT_EQ(c.hp, Stat().HP) << c.team;
	}
}

TEST_F(BuffManager, CurseLowersStatsWithoutWrappingAndEndsWithThem)
{
	// Attack goes from 100 to 40, but Defence 50 and MagicDefence 20 are smaller than 60 and stop
	// at 0; an unsigned field would otherwise wrap to a huge number.
	add(buffMgrInfo(48, -60, 10000, false));
	EXPECT_EQ(40, Stat().Attack);
	EXPECT_EQ(0, Stat().Defence);
	EXPECT_EQ(0, Stat().MagicDefence);
	EXPECT_TRUE(Stat().Conditions.IsDeBuffEnable("Curse"));
	Buffs().RemoveBuff(48);
	Buffs().Update(0);
	// The stats come back from the base values. Adding the 60 back to a Defence of 0 would give 60
	// instead of 50.
	EXPECT_EQ(100, Stat().Attack);
	EXPECT_EQ(50, Stat().Defence);
	EXPECT_FALSE(Stat().Conditions.IsDeBuffEnable("Curse"));
}

TEST_F(BuffManager, ABuffOnAFallenBearerStartsNothingAndTakesNoOtherDelta)
{
	add(buffMgrInfo(14, 10, 10000, true));
	// With no HP the bearer counts as fallen. Buffs added from here on enter the buff list but
	// start nothing: no status entry and no m_bPerfectMove.
	Bearer->m_CharInfo.Stat.HP = 0.0f;
	add(buffMgrInfo(14, 10, 100, true));
	add(buffMgrInfo(33, 0, 100, true));
	EXPECT_EQ(3u, Buffs().GetBuffList().size());
	EXPECT_EQ(1u, Bearer->m_CharInfo.StatusBuffs.size());
	EXPECT_FALSE(Bearer->m_bPerfectMove);
	// Both late buffs end at 100 ms. One has the same kind as the first buff, whose entry is still
	// in the status list; an end that removed an entry by kind alone would take that one and drop
	// Attack to 100.
	Buffs().Update(150);
	Buffs().Update(0);
	EXPECT_EQ(1u, Buffs().GetBuffList().size());
	EXPECT_EQ(1u, Bearer->m_CharInfo.StatusBuffs.size());
	EXPECT_EQ(110, Stat().Attack);
}

TEST_F(BuffManager, DirectChangesStartAndEndWithTheBuff)
{
	Bearer->m_CharInfo.GaugeSpeed = 10.0f;
	// Kind 1 adds its value to the gauge speed, 10 + 5 = 15, kind 25 sets the DeathBlow condition
	// and kind 33 sets m_bPerfectMove. Each has to undo its own change at the end.
	add(buffMgrInfo(1, 5, 100, false));
	add(buffMgrInfo(25, 0, 100, false));
	add(buffMgrInfo(33, 0, 100, false));
	EXPECT_EQ(15.0f, Bearer->m_CharInfo.GaugeSpeed);
	EXPECT_TRUE(Stat().Conditions.IsDeBuffEnable("DeathBlow"));
	EXPECT_TRUE(Bearer->m_bPerfectMove);
	// Exactly the duration: a buff is over when its time is reached, not only when it is exceeded.
	Buffs().Update(100);
	Buffs().Update(0);
	EXPECT_EQ(10.0f, Bearer->m_CharInfo.GaugeSpeed);
	EXPECT_FALSE(Stat().Conditions.IsDeBuffEnable("DeathBlow"));
	EXPECT_FALSE(Bearer->m_bPerfectMove);
}

TEST(BuffManagerLifetime, DestroyingTheManagerFreesTheBuffsItHolds)
{
	// Leaked buffs fail the run under the leak checker.
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* bearer = new CCharacterLogic();
	bearer->m_Index = 1;
	bearer->m_CharInfo.Stat.HP = 10.0f;
	bearer->m_CharInfo.BaseStat.MaxHP = 10;
	// Slot 1 must be filled before AddBuff() and stay filled until the manager below is destroyed.
	db->m_pCharacterLogic[1] = bearer;
	{
		// A manager of its own, apart from the bearer's. The inner scope runs its destructor with
		// two buffs still held and with the bearer still registered.
		CBuffManager buffs;
		buffs.AddBuff(nullptr, 1, 1, 1, buffMgrInfo(14, 10, 1000, true), "buff_test");
		buffs.AddBuff(nullptr, 1, 1, 1, buffMgrInfo(47, 10, 1000, true), "buff_test");
		EXPECT_EQ(2u, buffs.GetBuffList().size());
	}
	db->m_pCharacterLogic[1] = nullptr;
	bearer->Release();
}
