// Attacks queued from the battle HUD at a person's pace, in the demo's battles as they are fought
// (null driver, the build's content, seeded dice): Attack tapped, a look, the monster tapped where
// it shows, again and again while the queue has room. Every command that joins the hero's queue
// turns into an act of his (a blow or a miss shown), or is handed back with a word; none is
// dropped silently, and a full gauge with a command waiting never stands still for long.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

using apptest::DemoFight;
using QueuedFight = apptest::DemoSeededFight;

const QueuedFight QueuedFights[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"TheFirstWolvesSeed12", DemoFight::First, 12},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"TaricsBattle", DemoFight::Taric, 5},
};

class BattleQueuedAttacks : public apptest::DemoMeetingFixture, public testing::WithParamInterface<QueuedFight>
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_queued_attacks", GetParam())); }

	bool choosing() const { return isChoosing(Battle->m_nSelectMode); }
	bool acting(u32 kind) const
	{
		return kind == CCharacterLogic::KIND_ATTACK || kind == CCharacterLogic::KIND_MOVEBEFOREATTACK ||
			kind == CCharacterLogic::KIND_LIMITBREAK;
	}

	//! Every frame: the hero's queue and acts counted, and how long a full gauge with a command
	//! waiting stands without an act while nobody else is busy.
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			DemoMeetingFixture::frame();
			++FrameNo;
			if (!Hero || !Battle || over())
				continue;
			const int queued = int(Hero->GetActionListInUI().size());
			if (queued > Queued)
				Pushed += queued - Queued;
			Queued = queued;
			const u32 kind = Hero->GetKind();
			if (acting(kind) && !acting(LastKind))
			{
				++Acts;
				if (Watch > 0 && !Shown)
					noteUnseen();
				Watch = 4 * Second;
				ActFrame = FrameNo;
				Shown = false;
				HpAtAct = enemyHp();
			}
			if (Watch > 0)
			{
				if (enemyHp() < HpAtAct || dodgeShown())
					Shown = true;
				if (--Watch == 0 && !Shown)
					noteUnseen();
			}
			LastKind = kind;

			bool quiet = true;
			for (s16 slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
				if (CBattleManager::IsBusy(Db->GetCharacterLogic(slot)))
					quiet = false;
			const bool waiting = inPlay() && !Hero->IsFallen() && gaugeFull() && queued > 0 && quiet && !popupShown();
			Stalled = waiting ? Stalled + 1 : 0;
			if (Stalled == 5 * Second)
			{
				++Stalls;
				std::ostringstream text;
				text << "\n  frame " << FrameNo << ": gauge " << Hero->m_CharInfo.Gauge << "/" << Hero->m_CharInfo.GaugeMax
					 << ", " << queued << " queued, pop pending " << Hero->m_bActionListPop << ", in the wait queue "
					 << Hero->m_CharInfo.InWaitQueue << ", select mode " << int(Battle->m_nSelectMode);
				if (Stalls <= 4)
					StalledAt += text.str();
			}
		}
	}

	float enemyHp() const
	{
		float hp = 0.0f;
		for (u16 i = 0; i < Db->m_nEnemyNum; ++i)
			if (const CCharacterLogic* enemy = Db->GetCharacterLogic(i, TEAM_ENEMY))
				hp += enemy->m_CharInfo.Stat.HP;
		return hp;
	}
	bool dodgeShown() const
	{
		const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		return apptest::hudMember(hud, "dodge_txt", "_visible").to_bool();
	}
	void noteUnseen()
	{
		++Unseen;
		std::ostringstream text;
		text << "\n  the act of frame " << ActFrame << " took no HP and showed no miss";
		if (Unseen <= 4)
			UnseenAt += text.str();
	}

	//! A wait of ms with nothing tapped, ended early when the battle is.
	void look(int ms)
	{
		for (int f = 0; f < ms / int(FrameMs) && !over(); ++f)
			frame();
	}

	//! Attack, a look, the standing monster tapped where it shows.
	void queueAnAttack()
	{
		tap(AttackX, AttackY);
		look(700);
		CCharacterLogic* enemy = standingEnemy();
		if (!enemy || over() || !choosing())
			return;
		const core::position2d<s32> at = bodyOnScreen(enemy);
		tap(at.X, at.Y);
		look(500);
		if (choosing())
		{
			// The tap missed its monster: the person taps Attack again and aims afresh.
			tap(AttackX, AttackY);
			look(300);
		}
	}

	int FrameNo = 0;
	int Watch = 0, Unseen = 0, ActFrame = 0;
	bool Shown = false;
	float HpAtAct = 0.0f;
	std::string UnseenAt;
	int Pushed = 0, Queued = 0, Acts = 0, Stalled = 0, Stalls = 0;
	u32 LastKind = 0;
	std::string StalledAt;
};

TEST_P(BattleQueuedAttacks, EveryQueuedAttackBecomesAnAct)
{
	int rounds = 0;
	for (int f = 0; f < 120 * Second && !over(); ++f)
	{
		if (popupShown())
		{
			tap(OkX, OkY);
			look(500);
			continue;
		}
		// By turns the person fills the queue ahead, or waits for the gauge with nothing queued.
		const bool ahead = (rounds / 3) % 2 == 0;
		const bool room = ahead ? Hero->CanReserveActionWaitListInUI() : Hero->IsEmptyActionWaitListInUI() && gaugeFull();
		if (inPlay() && !Hero->IsFallen() && standingEnemy() && room && !choosing() && rounds < 12)
		{
			++rounds;
			queueAnAttack();
			continue;
		}
		frame();
	}
	ASSERT_TRUE(over()) << "the battle came to no result";
	EXPECT_GT(Pushed, 2) << "the hero's attacks were queued";
	EXPECT_EQ(0, Unseen) << Unseen << " of " << Acts << " acts were not seen:" << UnseenAt;
	EXPECT_EQ(0, Stalls) << "a full gauge stood with a command waiting:" << StalledAt;
	// Whatever is left in the queue when the battle ended had no turn to come.
	const int left = Queued;
	EXPECT_GE(Acts + left, Pushed) << Pushed << " commands queued, " << Acts << " acts, " << left
								   << " left when the battle ended";
}

INSTANTIATE_TEST_SUITE_P(DemoBattles, BattleQueuedAttacks, testing::ValuesIn(QueuedFights),
	[](const testing::TestParamInfo<QueuedFight>& info) { return std::string(info.param.name); });

} // namespace

namespace
{

class BattleQueuedSkillWithoutMp : public apptest::DemoBattleWithLystyFixture
{
};

} // namespace

// A skill of Lysty's queued from the HUD whose MP is gone by her turn: it leaves the queue with
// the battle line's word, she does not act on it, and the battle goes on.
TEST_F(BattleQueuedSkillWithoutMp, LeavesTheQueueWithAWord)
{
	ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_queued_no_mp"));
	for (int t = 0; t < 3 && Db->m_nControlIndex != 1; ++t)
	{
		tap(NextX, NextY);
		frame(Second / 4);
	}
	ASSERT_EQ(1, Db->m_nControlIndex) << "Next handed the commands to Lysty";
	Lysty->m_CharInfo.Stat.MP = float(Lysty->m_CharInfo.Stat.MaxMP);
	// Her first skill that costs MP, chosen as its entry in the list does.
	int skill = 0;
	for (int id : Lysty->GetTotalSkillList())
		if (Db->m_mapSkillInfo[id].MPCost > 0 && Db->m_mapSkillInfo[id].LimitCost == 0.0f && skill == 0)
			skill = id;
	ASSERT_NE(0, skill) << "Lysty has a skill that costs MP";
	std::vector<int> argument{skill};
	Battle->OnBattleCommand(0, argument);
	frame();
	if (isChoosing(Battle->m_nSelectMode))
	{
		const core::position2d<s32> at = bodyOnScreen(standingEnemy());
		tap(at.X, at.Y);
	}
	ASSERT_EQ(1u, Lysty->GetActionListInUI().size()) << "the skill was queued";
	const GameCommon::SSKILL_USE use = Lysty->GetActionListInUI().front();
	Lysty->m_CharInfo.Stat.MP = 0.0f;

	bool acted = false, said = false;
	const std::string word = "Not enough MP for " + CCharacterLogic::UseName(use) + ".";
	for (int f = 0; f < 30 * Second && inPlay() && !said; ++f)
	{
		frame();
		const u32 kind = Lysty->GetKind();
		acted = acted || kind == CCharacterLogic::KIND_ATTACK || kind == CCharacterLogic::KIND_MOVEBEFOREATTACK;
		for (const SMessage& message : Battle->m_dequeMessage)
			said = said || message.strText == word;
	}
	EXPECT_TRUE(said) << "the battle line said \"" << word << "\"";
	EXPECT_TRUE(Lysty->IsEmptyActionWaitListInUI()) << "the skill left the queue";
	EXPECT_FALSE(acted) << "Lysty acted without the MP";
	EXPECT_TRUE(inPlay());
}

namespace
{

//! Orin's battle with the whole party in the player's hands, the wolves held back or fighting.
struct HandOnCase
{
	const char* name;
	bool wolvesFight;
	pelune::u32 seed;
	//! Lysty binds Echo Bond on Zadozod once she has the commands.
	bool bond;
};

const HandOnCase HandOnCases[] = {
	{"WolvesHeld", false, 7, false},
	{"WolvesFightingBond", true, 7, true},
	{"WolvesFightingSeed62Bond", true, 62, true},
};

class BattleQueuedBeforeNext : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<HandOnCase>
{
protected:
	void SetUp() override
	{
		Seed = GetParam().seed;
		ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_queued_before_next"));
	}
	void frame(int count = 1) override
	{
		if (!GetParam().wolvesFight)
			return DemoBattleWithLystyFixture::frame(count);
		for (int i = 0; i < count; ++i)
			DemoBattleFixture::frame();
	}
	static bool strikes(u32 kind) { return kind == CCharacterLogic::KIND_ATTACK || kind == CCharacterLogic::KIND_MOVEBEFOREATTACK; }
	static bool strikes(const CCharacterLogic* f) { return strikes(f->GetKind()); }
};

} // namespace

// Zadozod's Attack queued on a wolf before his gauge is full, then Next hands the commands to
// Lysty (who may bind Echo Bond on him through his target button): his blow comes when his
// gauge fills, not before, at the wolf he was aimed at, and leaves his queue.
TEST_P(BattleQueuedBeforeNext, TheQueuedBlowRunsOnceTheGaugeFills)
{
	ASSERT_EQ(0, Db->m_nControlIndex);
	Hero->m_CharInfo.Gauge = 0.0f;
	CCharacterLogic* wolf = standingEnemy();
	ASSERT_NE(nullptr, wolf);
	attackThrough(wolf);
	ASSERT_EQ(1u, Hero->GetActionListInUI().size()) << "the Attack was queued";
	EXPECT_EQ(wolf->m_Index, Hero->GetActionListInUI().front().Targets.front());
	ASSERT_LT(Hero->m_CharInfo.Gauge, Hero->m_CharInfo.GaugeMax) << "his gauge is not full yet";
	for (int t = 0; t < 3 && Db->m_nControlIndex != 1; ++t)
	{
		tap(NextX, NextY);
		frame(Second / 4);
	}
	ASSERT_EQ(1, Db->m_nControlIndex) << "Next handed the commands to Lysty";
	if (GetParam().bond)
	{
		// Her Skill tab, then what its Echo Bond entry sends: the skill, then its target type.
		tap(SkillTabX, SkillTabY);
		frame(Second / 2);
		Hud->OnFSCommand("5", std::to_string(kBondSkill).c_str());
		Hud->OnFSCommand("22", "0");
		frame(Second / 4);
		ASSERT_TRUE(tapTarget("Zadozod")) << "Echo Bond's target button";
		frame(Second / 4);
	}

	bool struck = false, early = false;
	std::ostringstream seen;
	for (int f = 0; f < 30 * Second && inPlay() && !struck; ++f)
	{
		const bool ready = Hero->m_CharInfo.Gauge >= Hero->m_CharInfo.GaugeMax;
		frame();
		struck = strikes(Hero);
		early = early || (struck && !ready);
		if (f % Second == 0)
			seen << "\n  " << f / Second << " s: gauge " << Hero->m_CharInfo.Gauge << ", queued "
				 << Hero->GetActionListInUI().size() << ", kind " << Hero->GetKind();
	}
	ASSERT_TRUE(struck) << "Zadozod struck the wolf his Attack named:" << seen.str();
	EXPECT_FALSE(early) << "he struck before his gauge was full:" << seen.str();
	EXPECT_TRUE(Hero->IsEmptyActionWaitListInUI()) << "the Attack left his queue";
	EXPECT_EQ(wolf->m_Index, Hero->m_FocusTarget) << "aimed at the wolf chosen";
}

// After a blow of his own has run, Zadozod's next Attack on a standing wolf, aimed through its
// body as the first was, is queued.
TEST_P(BattleQueuedBeforeNext, AfterHisFirstBlowTheNextAttackIsQueued)
{
	ASSERT_EQ(0, Db->m_nControlIndex);
	Hero->m_CharInfo.Gauge = Hero->m_CharInfo.GaugeMax;
	ASSERT_NO_FATAL_FAILURE(strike());
	ASSERT_EQ(1u, Hero->GetActionListInUI().size() + (strikes(Hero) ? 1u : 0u)) << "his first Attack was queued or runs";
	bool struck = false;
	for (int f = 0; f < 15 * Second && inPlay() && !(struck && !strikes(Hero)); ++f)
	{
		frame();
		struck = struck || strikes(Hero);
	}
	ASSERT_TRUE(struck) << "his first blow ran";
	ASSERT_TRUE(inPlay());
	frame(Second);
	CCharacterLogic* wolf = standingEnemy();
	ASSERT_NE(nullptr, wolf);
	ASSERT_EQ(0, Db->m_nControlIndex);
	std::ostringstream tries;
	for (int t = 0; t < 3 && Hero->GetActionListInUI().empty(); ++t)
	{
		const core::position2d<s32> at = attackThrough(wolf);
		tries << "\n  try " << t << ": tapped " << at.X << ", " << at.Y << ", select mode " << int(Battle->m_nSelectMode)
			  << ", kind " << Hero->GetKind() << ", gauge " << Hero->m_CharInfo.Gauge;
	}
	EXPECT_EQ(1u, Hero->GetActionListInUI().size()) << "the second Attack was queued:" << tries.str();
}

INSTANTIATE_TEST_SUITE_P(OrinsBattle, BattleQueuedBeforeNext, testing::ValuesIn(HandOnCases),
	[](const testing::TestParamInfo<HandOnCase>& info) { return std::string(info.param.name); });

// Lysty's Attack queued three times on the boar, the way a person fills her queue: each of the
// three blows comes in its own turn.
TEST_P(BattleQueuedBeforeNext, ThreeBlowsQueuedOnTheBoarEachRun)
{
	for (int t = 0; t < 3 && Db->m_nControlIndex != 1; ++t)
	{
		tap(NextX, NextY);
		frame(Second / 4);
	}
	ASSERT_EQ(1, Db->m_nControlIndex) << "Next handed the commands to Lysty";
	CCharacterLogic* boar = nullptr;
	for (u16 e = 0; e < Db->m_nEnemyNum; ++e)
		if (Db->GetCharacterLogic(e, TEAM_ENEMY)->m_CharInfo.Key == "boar")
			boar = Db->GetCharacterLogic(e, TEAM_ENEMY);
	ASSERT_NE(nullptr, boar);
	boar->m_CharInfo.Stat.HP = 100000.0f;
	Lysty->m_CharInfo.Gauge = 0.0f;
	for (int i = 0; i < 3; ++i)
	{
		attackThrough(boar, Second / 2);
	}
	ASSERT_EQ(3u, Lysty->GetActionListInUI().size()) << "three blows queued";
	int acts = 0;
	u32 last = 0;
	for (int f = 0; f < 60 * Second && inPlay() && acts < 3; ++f)
	{
		frame();
		if (strikes(Lysty) && !strikes(last))
			++acts;
		last = Lysty->GetKind();
	}
	EXPECT_EQ(3, acts) << "blows struck; " << Lysty->GetActionListInUI().size() << " left queued";
}

