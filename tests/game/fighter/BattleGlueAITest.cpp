// The battle script library's AI support: the stored answers, the pickers, the shared buff
// candidate list and the per-fighter values the AI scripts weigh.
#include <list>
#include <string>

#include "BattleGlueFixture.h"
#include "game/battle/BattleGlue.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"

using blgluetest::GlueBattle;

namespace
{

// Adds buffs to skill 21 on top of the common battle. Most script calls give a fighter as team and
// member: team 0 member 1 is the mage in slot 1, team 1 member 0 the goblin in slot 2 and team 1
// member 1 the wolf in slot 3.
class BlAI : public GlueBattle
{
protected:
	void SetUp() override
	{
		GlueBattle::SetUp();
		// The cast skill gives buffs 6 and 8.
		for (int kind : {6, 8})
		{
			SBuffInfo buff;
			buff.Kind = kind;
			buff.Duration = 5000;
			Skill(21).Buffs.push_back(buff);
		}
		AddCast();
	}

	// Copies the targets into the list type GetAutoTargetID fills, so order and duplicates take
	// part in the comparison.
	static std::list<short> targets(const GameCommon::SSKILL_USE& use)
	{
		return std::list<short>(use.Targets.begin(), use.Targets.end());
	}

	// Returned by reference, so a test sees each change the script calls make to the shared list.
	std::vector<int>& candidates() { return CCharacterManager::GetInstance()->m_vecBuffCandidate; }
};

} // namespace

TEST_F(BlAI, NextAIActionFallsBackToTheBasicAttackAndAutomaticTargets)
{
	CCharacterLogic* goblin = Slot(2);
	CFighterRandom::SeedAll(7);
	// Skill 0 is replaced by skill 2, and a target count of -1 leaves the choice to
	// GetAutoTargetID.
	ASSERT_TRUE(Run("BL.SetNextAIAction(0, 1, 0, -1)"));
	const GameCommon::SSKILL_USE stored = goblin->m_NextAIAction;
	EXPECT_EQ(2, stored.SkillID);
	EXPECT_EQ(2, stored.Caster);
	EXPECT_EQ(0, stored.ItemID);
	EXPECT_EQ(0, stored.BonusPercent);
	std::list<short> expected;
	// The same seed again replays the random draws behind the stored targets, so the direct call
	// must give the same list.
	CFighterRandom::SeedAll(7);
	goblin->GetAutoTargetID(expected, 2);
	// Two empty lists would also compare equal and prove nothing.
	ASSERT_FALSE(expected.empty());
	EXPECT_EQ(expected, targets(stored));
}

TEST_F(BlAI, NextAIActionKeepsOnlySlotsThatHoldFighters)
{
	CCharacterLogic* goblin = Slot(2);
	// Slot 7 does not exist, slot 3 holds the wolf.
	ASSERT_TRUE(Run("BL.SetNextAIAction(25, 1, 0, 2, 7, 3)"));
	EXPECT_EQ(25, goblin->m_NextAIAction.SkillID);
	EXPECT_EQ(std::list<short>({3}), targets(goblin->m_NextAIAction));
	// The 4 announces four targets: 1.7 is cut to 1, -1 is dropped, and 0 and 1 follow. Order and
	// the repeated 1 are kept.
	ASSERT_TRUE(Run("BL.SetNextAIAction(21, 1, 0, 4, 1.7, -1, 0, 1)"));
	EXPECT_EQ(std::list<short>({1, 0, 1}), targets(goblin->m_NextAIAction));
	// Slot 5 is empty: the targets are chosen as for no targets at all.
	CFighterRandom::SeedAll(3);
	ASSERT_TRUE(Run("BL.SetNextAIAction(25, 1, 0, 2, 7, 5)"));
	std::list<short> automatic;
	CFighterRandom::SeedAll(3);
	goblin->GetAutoTargetID(automatic, 25);
	EXPECT_EQ(automatic, targets(goblin->m_NextAIAction));
	// A missing fighter stores nothing anywhere.
	const std::string before = Snapshot();
	ASSERT_TRUE(Run("BL.SetNextAIAction(21, 1, 5, 1, 0) BL.SetNextAIAction(21, 0, -1, -1)"));
	EXPECT_EQ(before, Snapshot());
}

TEST_F(BlAI, TheFightersAIQuestionIsAnsweredThroughTheLibrary)
{
	ASSERT_TRUE(LoadBattleScript("battle_glue_ai.lua"));
	const GameCommon::SSKILL_USE goblin = Slot(2)->GetAIAction();
	EXPECT_EQ(2, goblin.SkillID);
	EXPECT_EQ(2, goblin.Caster);
	EXPECT_FALSE(goblin.Targets.empty());
	const GameCommon::SSKILL_USE wolf = Slot(3)->GetAIAction();
	EXPECT_EQ(21, wolf.SkillID);
	EXPECT_EQ(3, wolf.Caster);
	EXPECT_EQ(std::list<short>({0}), targets(wolf));
	// The script was asked once for each of the two fighters, with team and member: the goblin as
	// 1:0, then the wolf as 1:1.
	EXPECT_EQ("1:0;1:1;", Text("glue_asked"));
}

TEST_F(BlAI, NextSkillByCasterSlotWithoutChecks)
{
	// Here the second argument is a slot, not a team, and targets are stored unchecked: 9 and -2
	// stay although no fighter has them. Fractions are cut toward zero, so 21.9 gives 21 and -2.5
	// gives -2.
	ASSERT_TRUE(Run("BL.SetNextSkill(21.9, 1, 3, 4, 9, -2.5)"));
	const GameCommon::SSKILL_USE& next = Slot(1)->m_NextSkill;
	EXPECT_EQ(21, next.SkillID);
	EXPECT_EQ(1, next.Caster);
	EXPECT_EQ(std::list<short>({4, 9, -2}), targets(next));
	EXPECT_EQ(21, Num("BL.GetNextSkill(1)"));
	EXPECT_EQ(0, Num("BL.GetNextSkill(0)"));
	EXPECT_EQ(0, Num("BL.GetNextSkill(5)"));
	EXPECT_EQ(0, Num("BL.GetNextSkill(-1)"));
	const std::string before = Snapshot();
	ASSERT_TRUE(Run("BL.SetNextSkill(21, 5, 1, 0) BL.SetNextSkill(21, 6, 0)"));
	EXPECT_EQ(before, Snapshot());
}

TEST_F(BlAI, RoundCountsItsOwnCallsAndAITypeReadsTheTendency)
{
	EXPECT_EQ(0, Num("BL.GetRound(1, 1)"));
	// The answer is the count before this call, so two calls give 0 and 1 and leave m_Round at 2.
	// The goblin's count is separate and still 0.
	EXPECT_EQ(1, Num("BL.GetRound(1, 1)"));
	EXPECT_EQ(0, Num("BL.GetRound(1, 0)"));
	EXPECT_EQ(0, Num("BL.GetRound(1, 4)"));
	EXPECT_EQ(2, Slot(3)->m_Round);
	Slot(1)->m_CharInfo.Tendency = 3;
	EXPECT_EQ(3, Num("BL.GetAIType(0, 1)"));
	EXPECT_EQ(-1, Num("BL.GetAIType(0, 4)"));
	EXPECT_EQ(-1, Num("BL.GetAIType(-1, 0)"));
}

TEST_F(BlAI, BuffCandidatesAreFilteredForGoodAndDrawnFromTheSurvivors)
{
	EXPECT_EQ(0, Num("BL.GetInBuffCandidate(0, 1, 1, 0)"));
	ASSERT_TRUE(Run("BL.PushBuffCandidate(5) BL.PushBuffCandidate(6.9) BL.PushBuffCandidate(7)"));
	EXPECT_EQ(std::vector<int>({5, 6, 7}), candidates());
	// A missing fighter leaves the list alone.
	EXPECT_EQ(0, Num("BL.GetInBuffCandidate(0, 1, 1, 5)"));
	EXPECT_EQ(std::vector<int>({5, 6, 7}), candidates());
	// The mage's cast gives only 6 of these.
	EXPECT_EQ(6, Num("BL.GetInBuffCandidate(0, 1, 1, 0)"));
	// The filter works on the shared list itself, so 5 and 7 are gone for later calls too.
	EXPECT_EQ(std::vector<int>({6}), candidates());
	// Once the target holds buff 6, nothing survives, for good.
	SBuffInfo buff;
	buff.Kind = 6;
	buff.Duration = 5000;
	Slot(2)->m_BuffManager.AddBuff(App.get(), 21, 1, 2, buff, "");
	ASSERT_TRUE(Slot(2)->m_BuffManager.IsBuffExist(6));
	EXPECT_EQ(0, Num("BL.GetInBuffCandidate(0, 1, 1, 0)"));
	EXPECT_TRUE(candidates().empty());

	// Three survivors: the library's seed picks one.
	ASSERT_TRUE(Run("BL.PushBuffCandidate(8) BL.PushBuffCandidate(6) BL.PushBuffCandidate(8)"));
	BattleGlue::SeedRand(12345);
	// Recomputes the library's draw in 32-bit unsigned arithmetic, which wraps: the sum becomes
	// 87628868, its upper half is 1337, and 1337 % 3 is 2, so the third survivor, 8, is expected.
	const unsigned draw = ((12345u * 1664525u + 1013904223u) >> 16) % 3u;
	const int survivors[] = {8, 6, 8};
	// The target is now the wolf, which does not hold buff 6, so all three pass.
	EXPECT_EQ(survivors[draw], Num("BL.GetInBuffCandidate(0, 1, 1, 1)"));
	EXPECT_EQ(3u, candidates().size());
	ASSERT_TRUE(Run("BL.ClearBuffCandidate()"));
	EXPECT_TRUE(candidates().empty());
	// Clearing must also give the memory back, not just set the size to 0.
	EXPECT_EQ(0u, candidates().capacity());
}

TEST_F(BlAI, PickersForwardTheFightersChoice)
{
	ASSERT_TRUE(LoadBattleScript("battle_glue_ai.lua"));
	CCharacterLogic* mage = Slot(1);
	Slot(2)->m_CharInfo.Stat.HP = 30.0f;
	const struct
	{
		const char* Call;
		int (*Direct)(CCharacterLogic*);
	} pickers[] = {
		{"BL.GetRandomSkill(0, 1)", [](CCharacterLogic* f) { return f->GetRandomSkillForScript(); }},
		{"BL.GetBuffSkill(0, 1, 6.5, 0)", [](CCharacterLogic* f) { return f->GetBuffSkillForScript(6, 0); }},
		{"BL.SelectBuffSkill(0, 1, 8, 0)", [](CCharacterLogic* f) { return f->SelectBuffSkillForScript(8, 0); }},
		{"BL.GetGreatestDamageSkill(0, 1, 8)", [](CCharacterLogic* f) { return f->GetGreatestDamageSkillForScript(8); }},
		{"BL.GetKillImmediatlySkill(0, 1, 1, 0)",
		 [](CCharacterLogic* f) { return f->CanKillImmediatlyForScript(TEAM_ENEMY, 0); }},
	};
	for (const auto& p : pickers)
	{
		for (unsigned seed : {1u, 2u, 3u})
		{
			CFighterRandom::SeedAll(seed);
			const double viaScript = Num(p.Call);
			// Seeding again gives the direct call the same draws the script call used up.
			CFighterRandom::SeedAll(seed);
			EXPECT_EQ(p.Direct(mage), viaScript) << p.Call << " seed " << seed;
		}
	}
	EXPECT_EQ(21, Num("BL.GetBuffSkill(0, 1, 6, 0)"));
	// Only the cast (40 a hit) defeats a goblin with 30 HP.
	EXPECT_EQ(21, Num("BL.GetKillImmediatlySkill(0, 1, 1, 0)"));
	// The last entry names the mage, who exists, but passes 2 where 1 stands for TEAM_ENEMY.
	for (const char* missing : {"BL.GetRandomSkill(0, 5)", "BL.GetBuffSkill(1, 4, 6, 0)", "BL.SelectBuffSkill(2, 0, 6, 0)",
	                            "BL.GetGreatestDamageSkill(0, -1, 8)", "BL.GetKillImmediatlySkill(0, 9, 1, 0)",
	                            "BL.GetKillImmediatlySkill(0, 1, 2, 0)"})
		EXPECT_EQ(0, Num(missing)) << missing;
}

TEST_F(BlAI, ValuesTheScriptsWeigh)
{
	CCharacterLogic* wolf = Slot(3);
	wolf->m_bPerfectMove = true;
	// 123.5 and 6.25 are exact in binary, so they pass through float and script number unchanged
	// and can be compared exactly.
	wolf->m_MovedDistance = 123.5f;
	wolf->m_CharInfo.MoveSpeed = 6.25f;
	EXPECT_EQ(1, Num("BL.GetIsPerfectMove(1, 1)"));
	EXPECT_EQ(0, Num("BL.GetIsPerfectMove(1, 0)"));
	EXPECT_EQ(123.5, Num("BL.GetMovedDistance(1, 1)"));
	EXPECT_EQ(6.25, Num("BL.GetMovementStat(1, 1)"));
	EXPECT_EQ(0, Num("BL.GetMovedDistance(1, 3)"));
	EXPECT_EQ(0, Num("BL.GetMovementStat(1, 3)"));
	EXPECT_EQ(0, Num("BL.GetIsPerfectMove(1, 3)"));
	EXPECT_EQ(0, Num("BL.GetIsBossStage()"));
	Battle->m_bBossBattle = true;
	EXPECT_EQ(1, Num("BL.GetIsBossStage()"));

	// The chain bonus of the fighter's own first use in its executing list.
	EXPECT_EQ(0, Num("BL.GetQueueChainBonus(1, 1)"));
	GameCommon::SSKILL_USE other;
	other.Caster = 2;
	other.BonusPercent = 10;
	GameCommon::SSKILL_USE own = other;
	own.Caster = 3;
	own.BonusPercent = 25;
	GameCommon::SSKILL_USE later = own;
	later.BonusPercent = 50;
	// The goblin's entry is skipped and the search stops at the wolf's first, so the answer is 25,
	// not 10 or 50.
	wolf->m_CurrentSkillUseList = {other, own, later};
	EXPECT_EQ(25, Num("BL.GetQueueChainBonus(1, 1)"));
	EXPECT_EQ(0, Num("BL.GetQueueChainBonus(1, 3)"));
}
