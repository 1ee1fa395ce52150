// Commands of a fighter: the battle screen's queue, reserving, the turn with its ailment
// rewrites and costs, immediate commands, the end of a command and the gauge arithmetic.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "FighterTestSupport.h"
#include "game/battle/CQueueChain.h"
#include "game/data/Singleton.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItem.h"
#include "tests/support/LogCapture.h"

namespace
{

using FbcSlots = std::list<short>;

// These states tell apart which command a fighter entered: skill 21 starts in the cast state,
// while the basic attack 2 queues the approach, the attack and then a third state.
const CHARACTER_STATE FbcStateAttack = 0x04010001;
const CHARACTER_STATE FbcStateApproach = 0x06010001;
const CHARACTER_STATE FbcStateCast = 0x04020001;

namespace commandtest
{

// The item defaults to 0, meaning a command that names none. Fields not set here, such as
// BonusPercent, keep what SSKILL_USE gives them on construction.
GameCommon::SSKILL_USE makeUse(int skill, short caster, FbcSlots targets, int item = 0)
{
	GameCommon::SSKILL_USE use;
	use.SkillID = skill;
	use.ItemID = item;
	use.Caster = caster;
	use.Targets = targets;
	return use;
}

} // namespace commandtest

//! Party: hero (slot 0, under the player's hand) and mage (slot 1); enemies: goblin (2), wolf (3).
class FighterCommand : public fightertest::FighterBattle
{
protected:
	// The skills are added after the base set-up. Several tests also call TearDown and SetUp by
	// hand inside a loop, so everything a case needs must be rebuilt here or in party().
	void SetUp() override
	{
		FighterBattle::SetUp();
		// 150: a limit break; 23: all opponents; 86: the "cover all" reaction on all allies;
		// 24: a foggy skill
		add(150, {FbcStateAttack}, 1, 0).LimitCost = 100.0f;
		add(23, {FbcStateCast}, 3, 0);
		add(86, {FbcStateCast}, 2, 0);
		add(24, {FbcStateCast}, 1, 0).CastFog = true;
	}

	// Returns the table entry itself, so a caller can set a further field in the same statement,
	// as SetUp does with LimitCost and CastFog.
	SSkillInfo& add(int id, std::list<CHARACTER_STATE> states, int targetType, int mp)
	{
		SSkillInfo& s = Skill(id);
		s.Key = s.Name = "skill" + std::to_string(id);
		s.States = states;
		s.TargetType = targetType;
		s.MPCost = mp;
		return s;
	}

	// AddFighter takes a position within the team, but targets are named by battle slot: enemy 0
	// is slot 2 and enemy 1 is slot 3. The tests therefore read a target below 2 as party and 2 or
	// more as enemy. Call this again after each SetUp, as it also renews the four pointers.
	void party()
	{
		hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
		mage = AddFighter(TEAM_PLAYER, 1, "fa_mage", AI_TYPE_AUTO);
		goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
		wolf = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	}

	// Sets the bare condition flag and nothing else, so a test sees only what the command code
	// makes of the flag.
	static void on(CCharacterLogic* f, const char* condition) { f->m_CharInfo.Stat.Conditions.Conditions[condition] = true; }

	//! The command the fighter runs after its turn.
	static GameCommon::SSKILL_USE running(CCharacterLogic* f)
	{
		// An idle fighter yields a default command, because calling front() on an empty list is
		// undefined. Tests that must prove nothing runs check m_CurrentSkillUseList directly
		// instead.
		return f->m_CurrentSkillUseList.empty() ? GameCommon::SSKILL_USE() : f->m_CurrentSkillUseList.front();
	}

	// Counts whole recorded lines; a call with one differing argument does not match.
	int count(const std::vector<std::string>& calls, const std::string& line) const
	{
		return static_cast<int>(std::count(calls.begin(), calls.end(), line));
	}

	CCharacterLogic* hero = nullptr;
	CCharacterLogic* mage = nullptr;
	CCharacterLogic* goblin = nullptr;
	CCharacterLogic* wolf = nullptr;
};

// --- the battle screen's queue ---

TEST_F(FighterCommand, UiQueueHoldsThreeAndAnswersByPosition)
{
	party();
	UseBattleUI();
	FbcSlots targets{2};
	EXPECT_TRUE(hero->IsEmptyActionWaitListInUI());
	hero->PushActionWaitListInUI(21, 0, targets);
	// The record starts with values no queued command has, so a failed lookup that still wrote to
	// it would show.
	GameCommon::SSKILL_USE out = commandtest::makeUse(77, 5, {});
	EXPECT_FALSE(hero->GetSkillUseDataInActionListInUI(1, out)) << "only one queued";
	EXPECT_EQ(77, out.SkillID) << "left unchanged";
	targets = {3};
	hero->PushActionWaitListInUI(104, 7, targets);
	ASSERT_TRUE(hero->GetSkillUseDataInActionListInUI(1, out));
	EXPECT_EQ(104, out.SkillID);
	EXPECT_EQ(7, out.ItemID);
	EXPECT_EQ(0, out.Caster);
	EXPECT_EQ(FbcSlots{3}, out.Targets);
	EXPECT_FALSE(hero->GetSkillUseDataInActionListInUI(-1, out));
	EXPECT_TRUE(hero->CanReserveActionWaitListInUI());
	hero->PushActionWaitListInUI(2, 0, targets);
	EXPECT_FALSE(hero->CanReserveActionWaitListInUI()) << "a fourth is refused";
	// The middle number rises with each accepted command, so the three lines together account for
	// the three pushes.
	EXPECT_EQ(3, count(UI.Calls, "setQueue 0 1 0") + count(UI.Calls, "setQueue 0 2 0") + count(UI.Calls, "setQueue 0 3 0"));

	pelune::test::LogCapture log;
	EXPECT_TRUE(hero->PopActionWaitListInUI());
	// The logged number is the size after the removal: three were queued, one went, two are left.
	EXPECT_EQ("PopActionWaitListInUI CharName : fa_hero m_ActionWaitListInUI : 2\n", log.text());
	EXPECT_TRUE(log.contains("PopActionWaitListInUI", pelune::ELL_INFORMATION));
	ASSERT_TRUE(hero->GetSkillUseDataInActionListInUI(0, out));
	EXPECT_EQ(104, out.SkillID) << "the first one went";
	// Standard output is captured to keep the log lines of these pops out of the test report. With
	// one command gone already, two more pops succeed and the next finds the queue empty and
	// returns false.
	testing::internal::CaptureStdout();
	EXPECT_TRUE(hero->PopActionWaitListInUI());
	EXPECT_TRUE(hero->PopActionWaitListInUI());
	EXPECT_FALSE(hero->PopActionWaitListInUI());
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(hero->IsEmptyActionWaitListInUI());
}

TEST_F(FighterCommand, ChainValueComesFromTheLastQueuedSkillsElement)
{
	// ELEMENT table: (1 then 2) is worth 15, (2 then 1) nothing
	const std::string dir = KV_BINARY_DIR "/fixtures/fbc_chain_" + std::to_string(::getpid());
	// The process id in the name keeps test processes that run at the same time from sharing a
	// directory.
	std::filesystem::create_directories(dir);
	std::ofstream(dir + "/src.tsv") << "first:int\tsecond:int\teffect:int\n1\t2\t15\n3\t3\t40\n";
	ASSERT_EQ(0, std::system(("'" KV_BINARY_DIR "/kvprep' table --plain '" + dir + "/src.tsv' '" + dir +
	                          "/ELEMENT.she' 2>/dev/null").c_str()));
	char cwd[4096];
	ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
	// The new CQueueChain is built while the working directory holds ELEMENT.she, which is how it
	// comes to read this table. It is assigned over the shared singleton, so the test ends by
	// assigning a fresh one; otherwise later tests would inherit these chain values.
	ASSERT_EQ(0, ::chdir(dir.c_str()));
	*Singleton<CQueueChain>::GetInstance() = CQueueChain();
	// Go back before the directory is deleted, or the process would be left in a working directory
	// that no longer exists.
	ASSERT_EQ(0, ::chdir(cwd));
	std::filesystem::remove_all(dir);

	party();
	Skill(21).ElementType = 1;
	Skill(22).ElementType = 2;
	Skill(2).ElementType = 1;
	FbcSlots targets{2};
	hero->PushActionWaitListInUI(22, 0, targets); // first: no chain
	hero->PushActionWaitListInUI(21, 0, targets); // 2 then 1: nothing
	hero->PushActionWaitListInUI(22, 0, targets); // 1 then 2: 15
	std::vector<int> chain;
	for (const GameCommon::SSKILL_USE& use : hero->GetActionListInUI())
		chain.push_back(use.BonusPercent);
	// The pair is ordered, previous element first. Skill 22 (element 2) has no predecessor and
	// gets 0; 21 (element 1) after it looks up 2 then 1, which has no row, so 0; the second 22
	// looks up 1 then 2 and gets 15.
	EXPECT_EQ((std::vector<int>{0, 0, 15}), chain);
	*Singleton<CQueueChain>::GetInstance() = CQueueChain();
}

// Cancelling a queued limit break sets the state back to 2 and sends 100 to the display, while the
// stored gauge stays at 40. The display and m_CharInfo.LimitGauge may therefore differ after a
// cancel.
TEST_F(FighterCommand, CancellingAQueuedLimitBreakShowsAFullGauge)
{
	party();
	UseBattleUI();
	hero->m_CharInfo.LimitGauge = 40;
	hero->m_LimitBreakState = 1;
	FbcSlots targets{2};
	hero->PushActionWaitListInUI(21, 0, targets);
	hero->PushActionWaitListInUI(150, 0, targets);
	UI.Calls.clear();
	hero->CancelActionWaitListInUI(1);
	EXPECT_EQ(2, hero->m_LimitBreakState);
	EXPECT_EQ(40, hero->m_CharInfo.LimitGauge) << "the stored value is not restored";
	EXPECT_EQ((std::vector<std::string>{"setLimitBreakValue 0 100", "setQueue 3 1 1"}), UI.Calls);
	ASSERT_EQ(1u, hero->GetActionListInUI().size());
	EXPECT_EQ(21, hero->GetActionListInUI().front().SkillID);

	UI.Calls.clear();
	// State 1 is set again so that the next two cancels can show they leave it alone: position 5
	// holds no command, and position 0 holds skill 21, which is no limit break.
	hero->m_LimitBreakState = 1;
	hero->CancelActionWaitListInUI(5);
	EXPECT_EQ((std::vector<std::string>{"setQueue 3 1 5"}), UI.Calls) << "nothing found, still shown";
	hero->CancelActionWaitListInUI(0);
	EXPECT_EQ(1, hero->m_LimitBreakState);
	EXPECT_TRUE(hero->IsEmptyActionWaitListInUI());
}

// The same call takes two paths. For the fighter under the player's hand it only notifies the HUD
// and both commands stay queued; for another member the command leaves the queue and starts
// running within the call.
TEST_F(FighterCommand, HandingOverTheFirstUiCommand)
{
	party();
	UseBattleUI();
	FbcSlots targets{2};
	hero->PushActionWaitListInUI(21, 0, targets);
	hero->PushActionWaitListInUI(2, 0, targets);
	UI.Calls.clear();
	hero->ActionListInUIPopEvent();
	EXPECT_EQ((std::vector<std::string>{"setQueue 1 1 0"}), UI.Calls) << "the HUD confirms for the controlled member";
	EXPECT_EQ(2u, hero->GetActionListInUI().size());

	// another member confirms at once through the battle manager
	testing::internal::CaptureStdout();
	mage->PushActionWaitListInUI(21, 0, targets);
	mage->ActionListInUIPopEvent();
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(mage->IsEmptyActionWaitListInUI());
	EXPECT_EQ(21, running(mage).SkillID);
	EXPECT_EQ(FbcStateCast, mage->m_CurState);
}

// --- reserving ---

TEST_F(FighterCommand, ReservingReplacesTheCommandAndFocusesTheFirstOpponent)
{
	party();
	// The first command would focus slot 3, its first target of 2 or more. The second replaces it
	// and names slot 2, so the focus checked below also shows that it follows the latest command.
	hero->OnAttackORSkillCommand(commandtest::makeUse(21, 0, {1, 3, 2}));
	hero->OnAttackORSkillCommand(commandtest::makeUse(2, 0, {1, 2}));
	ASSERT_EQ(1u, hero->m_WaitSkillUseList.size());
	EXPECT_EQ(2, hero->m_WaitSkillUseList.front().SkillID);
	EXPECT_EQ((std::deque<CHARACTER_STATE>{FbcStateApproach, FbcStateAttack, 0x07010001}),
	          hero->m_WaitCharacterStateQueue);
	EXPECT_EQ(2, hero->m_FocusTarget) << "the first target at or above the party size";
	hero->OnAttackORSkillCommand(commandtest::makeUse(22, 0, {1}));
	EXPECT_EQ(2, hero->m_FocusTarget) << "no opponent named: unchanged";
	// Slot 3 is skipped because it is on the goblin's own side; of the remaining 1 and 0 the
	// earlier in the list wins, not the lower.
	goblin->OnAttackORSkillCommand(commandtest::makeUse(2, 2, {3, 1, 0}));
	EXPECT_EQ(1, goblin->m_FocusTarget) << "an enemy focuses the first target below the party size";

	FbcSlots ally{1};
	// Item use goes through the same reservation as a skill: it becomes skill 104 with one state
	// and replaces the command reserved before.
	hero->OnUseItemCommand(ally, 17);
	ASSERT_EQ(1u, hero->m_WaitSkillUseList.size());
	const GameCommon::SSKILL_USE item = hero->m_WaitSkillUseList.front();
	EXPECT_EQ(104, item.SkillID);
	EXPECT_EQ(0, item.ItemID) << "the item argument is not stored";
	EXPECT_EQ(FbcSlots{1}, item.Targets);
	EXPECT_EQ((std::deque<CHARACTER_STATE>{CCharacterLogic::STATE_USEITEM}), hero->m_WaitCharacterStateQueue);
}

// --- the turn ---

TEST_F(FighterCommand, TurnChargesTheCommandAndStartsItsFirstState)
{
	// Reserving costs nothing; the turn does the charging. Skill 21 takes 5 of the 50 MP, leaving
	// 45, the gauge drops from 100 to 0, and the command moves from the wait list to the current
	// list.
	party();
	UseBattleUI();
	hero->m_CharInfo.Gauge = 100.0f;
	hero->m_CharInfo.InWaitQueue = true;
	hero->OnAttackORSkillCommand(commandtest::makeUse(21, 0, {2}));
	UI.Calls.clear();
	hero->OnExecuteCommand();
	EXPECT_EQ(FbcStateCast, hero->m_CurState);
	EXPECT_EQ(21, running(hero).SkillID);
	EXPECT_EQ(FbcSlots{2}, hero->m_TargetList);
	EXPECT_FLOAT_EQ(45.0f, hero->m_CharInfo.Stat.MP);
	EXPECT_FLOAT_EQ(0.0f, hero->m_CharInfo.Gauge);
	EXPECT_FALSE(hero->m_CharInfo.InWaitQueue);
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());
	EXPECT_EQ(1, count(UI.Calls, "SetAction 0")) << "the controlled member's gauge display";
	EXPECT_EQ(1, count(UI.Calls, "setCharacter_MP 0 45 50"));
	EXPECT_EQ(1, count(UI.Calls, "setSkillNamePopup cast"));
}

TEST_F(FighterCommand, ACancelledTurnChargesNothing)
{
	party();
	// A cost above zero is needed here, since otherwise unchanged MP would not prove that the
	// cancelled turn was free.
	Skill(22).MPCost = 5;
	mage->CharStateStart(CCharacterLogic::STATE_DEAD);
	hero->m_CharInfo.Gauge = 100.0f;
	hero->m_CharInfo.InWaitQueue = true;
	// The only target is the fallen mage. An ally is not swapped for another one, so the turn is
	// dropped and the gauge stays full. The attack further down differs: its fallen goblin is
	// replaced by the wolf and the 5 MP are charged.
	hero->OnAttackORSkillCommand(commandtest::makeUse(22, 0, {1}));
	hero->OnExecuteCommand();
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	EXPECT_FLOAT_EQ(50.0f, hero->m_CharInfo.Stat.MP);
	EXPECT_FLOAT_EQ(100.0f, hero->m_CharInfo.Gauge);

	goblin->CharStateStart(CCharacterLogic::STATE_DEAD);
	hero->OnAttackORSkillCommand(commandtest::makeUse(21, 0, {2}));
	hero->OnExecuteCommand();
	EXPECT_EQ(FbcSlots{3}, running(hero).Targets) << "a fallen single opponent gives way to a living one";
	EXPECT_FLOAT_EQ(45.0f, hero->m_CharInfo.Stat.MP);
}

TEST_F(FighterCommand, OnlyOffensiveSkillTypesWakeTheOtherSide)
{
	struct Case
	{
		int skill;
		bool wakes;
	} cases[] = {{2, false}, {8, false}, {80, false}, {1, false}, {21, true},  {71, true},  {75, true},
	             {83, true}, {87, true}, {91, true},  {150, true}, {104, true}};
	for (const Case& c : cases)
	{
		// Recognition outlasts a turn, so each case gets a newly built battle. The framework's own
		// TearDown then clears away the last one.
		TearDown();
		SetUp();
		party();
		// These four skills are in the table already; adding them again would overwrite their
		// states, target type and cost.
		if (c.skill != 2 && c.skill != 21 && c.skill != 104 && c.skill != 150)
			add(c.skill, {FbcStateCast}, 1, 0);
		goblin->m_bRecognized = wolf->m_bRecognized = false;
		mage->m_bRecognized = false;
		hero->OnAttackORSkillCommand(commandtest::makeUse(c.skill, 0, {2}));
		hero->OnExecuteCommand();
		// Only the goblin in slot 2 is attacked, yet the wolf must wake as well: the alarm goes to
		// the whole opposing side, and not to the caster's own.
		EXPECT_EQ(c.wakes, goblin->m_bRecognized) << "skill " << c.skill;
		EXPECT_EQ(c.wakes, wolf->m_bRecognized) << "skill " << c.skill;
		EXPECT_FALSE(mage->m_bRecognized) << "skill " << c.skill;
	}
}

// Each case reserves a command aimed at the goblin and looks at what runs after the turn. The
// combined cases fix the precedence: confusion wins over silence, since skill 21 is allowed, and
// silence wins over berserk, since item command 104 is kept.
TEST_F(FighterCommand, AilmentsRewriteTheTurnsCommand)
{
	struct Case
	{
		const char* what;
		std::vector<const char*> ailments;
		int skill;
		std::list<pelune::s32> skillList;
		float mp;
		int expected;
		bool opponentTarget;
	} cases[] = {
		{"silence: skill becomes the basic attack", {"Silence"}, 21, {2, 21}, 50, 2, true},
		{"silence: items stay", {"Silence"}, 104, {2, 21}, 50, 104, false},
		{"silence: the basic attack stays", {"Silence"}, 2, {2, 21}, 50, 2, true},
		{"berserk: the basic attack", {"Berserk"}, 21, {2, 21}, 50, 2, false},
		{"berserk: even an item", {"Berserk"}, 104, {2, 21}, 50, 2, false},
		{"confusion: an affordable skill of the list", {"Confusion"}, 2, {21}, 50, 21, false},
		{"confusion without an affordable skill", {"Confusion"}, 21, {21}, 4, 2, false},
		{"confusion and silence: confusion's rule", {"Confusion", "Silence"}, 2, {21}, 50, 21, false},
		{"berserk and silence: silence's rule", {"Berserk", "Silence"}, 104, {2, 21}, 50, 104, false},
	};
	for (const Case& c : cases)
	{
		TearDown();
		SetUp();
		party();
		hero->m_CharInfo.Skills = c.skillList;
		// MP decides the confusion cases: skill 21 costs 5, so with 50 MP it can be picked, while
		// with 4 MP no skill of the list is affordable and the basic attack 2 is used.
		hero->m_CharInfo.Stat.MP = c.mp;
		for (const char* a : c.ailments)
			on(hero, a);
		hero->OnAttackORSkillCommand(commandtest::makeUse(c.skill, 0, {2}));
		hero->OnExecuteCommand();
		const GameCommon::SSKILL_USE use = running(hero);
		EXPECT_EQ(c.expected, use.SkillID) << c.what;
		ASSERT_EQ(1u, use.Targets.size()) << c.what;
		EXPECT_NE(0, use.Targets.front()) << c.what << ": a single-target rewrite never names the caster";
		// Cases without this flag leave the side of the target open; only the caster is ruled out
		// for them.
		if (c.opponentTarget)
		{
			EXPECT_GE(use.Targets.front(), 2) << c.what << ": aimed like the skill aims by itself";
		}
	}
}

TEST_F(FighterCommand, AnAilmentThatRewritesALimitBreakRefillsTheGauge)
{
	party();
	on(hero, "Silence");
	hero->m_CharInfo.LimitGauge = 100;
	// The state starts at 1 so that the change to 2 is visible. Silence turns the limit break into
	// the basic attack, and the fighter gets its readiness back just as when a queued limit break
	// is cancelled.
	hero->m_LimitBreakState = 1;
	hero->OnAttackORSkillCommand(commandtest::makeUse(150, 0, {2}));
	hero->OnExecuteCommand();
	EXPECT_EQ(2, running(hero).SkillID);
	EXPECT_EQ(2, hero->m_LimitBreakState);
}

TEST_F(FighterCommand, AnItemCommandUsesUpOneOfItsItem)
{
	party();
	CInventory* inventory = CInventory::GetInstance();
	// The inventory is a singleton shared by all tests, so it is emptied before and after;
	// leftovers would distort the counts of item 120.
	inventory->Clear_All();
	CItem potion;
	potion.m_nID = 120;
	potion.m_nCount = 3;
	potion.m_nStackLimit = 99;
	ASSERT_EQ(1, inventory->Add(potion, 0));
	hero->OnAttackORSkillCommand(commandtest::makeUse(104, 0, {1}, 120));
	hero->OnExecuteCommand();
	EXPECT_EQ(CCharacterLogic::STATE_USEITEM, hero->m_CurState);
	EXPECT_EQ(2u, inventory->GetItemIDCount(120));
	// The basic attack carries item id 120 on purpose. The count must stay at 2, which shows that
	// the skill, not a filled-in ItemID, decides whether an item is spent.
	mage->OnAttackORSkillCommand(commandtest::makeUse(2, 1, {2}, 120));
	mage->OnExecuteCommand();
	EXPECT_EQ(2u, inventory->GetItemIDCount(120)) << "only item uses spend items";
	inventory->Clear_All();
}

TEST_F(FighterCommand, ALimitBreakTurnLoadsItsFilm)
{
	party();
	CCharacterManager* db = CCharacterManager::GetInstance();
	SSCRIPT_DATA start, end;
	start.Name = "start";
	start.Delay = 100000;
	end.Name = "end";
	// The lookup has two steps: the skill id gives the film name, and that name is the key of both
	// the script and the event map. Both must be filled before the turn, which loads them into the
	// fighter.
	db->m_mapLimitBreakName[151] = "fbc_film";
	db->m_mapScriptData["fbc_film"] = {{"start", start}, {"end", end}};
	db->m_mapEventData["fbc_film"]["hit"] = SANIMEVENT_DATA();
	add(151, {0x02010001}, 1, 0);
	hero->m_CharInfo.LimitGauge = 100;
	hero->m_LimitBreakState = 2;
	hero->OnAttackORSkillCommand(commandtest::makeUse(151, 0, {2}));
	hero->OnExecuteCommand();
	EXPECT_EQ(2u, hero->m_LimitBreakScript.size());
	EXPECT_EQ(1u, hero->m_LimitBreakEvent.count("hit"));
	EXPECT_EQ(1, hero->m_LimitBreakState);
	EXPECT_EQ(0x02010001u, hero->m_CurState);
}

// For skills aimed at a whole side the queued targets are discarded and rebuilt from the slots at
// the turn. The queued {3} names only the fallen wolf, yet the turn is not cancelled: it runs
// against {2}, the one enemy still standing.
TEST_F(FighterCommand, WholeTeamTargetsAreRefreshedAtTheTurn)
{
	party();
	wolf->CharStateStart(CCharacterLogic::STATE_DEAD);
	hero->OnAttackORSkillCommand(commandtest::makeUse(23, 0, {3}));
	hero->OnExecuteCommand();
	EXPECT_EQ(FbcSlots{2}, running(hero).Targets) << "every living opponent, whatever was queued";
	mage->OnAttackORSkillCommand(commandtest::makeUse(86, 1, {2}));
	mage->OnExecuteCommand();
	EXPECT_EQ((FbcSlots{0, 1}), running(mage).Targets);
}

TEST_F(FighterCommand, LimitBreakAndFogCosts)
{
	party();
	// The limit break costs 100, exactly the full gauge, so 100 falls to 0 and the state drops
	// from 2 to 1.
	hero->m_CharInfo.LimitGauge = 100;
	hero->m_CharInfo.LimitGaugeMax = 100;
	hero->m_LimitBreakState = 2;
	hero->OnAttackORSkillCommand(commandtest::makeUse(150, 0, {2}));
	hero->OnExecuteCommand();
	EXPECT_EQ(0, hero->m_CharInfo.LimitGauge) << "a full gauge pays the limit break";
	EXPECT_EQ(1, hero->m_LimitBreakState);
	EXPECT_FALSE(hero->m_bFogOn);

	mage->OnAttackORSkillCommand(commandtest::makeUse(24, 1, {2}));
	mage->OnExecuteCommand();
	// Fog is recorded twice, on the caster and on the battle. The hero's limit break before it has
	// no CastFog and leaves his flag off.
	EXPECT_TRUE(mage->m_bFogOn);
	EXPECT_TRUE(Battle->m_bFogActive);
}

TEST_F(FighterCommand, AutomaticTurns)
{
	party();
	// the forced next skill wins while it has a target
	goblin->m_NextSkill = commandtest::makeUse(21, 2, {1});
	goblin->OnExecuteCommand();
	EXPECT_EQ(21, running(goblin).SkillID);
	EXPECT_EQ(FbcSlots{1}, running(goblin).Targets);

	// without one (and without an AI script) the basic attack at a living opponent
	wolf->OnExecuteCommand();
	EXPECT_EQ(2, running(wolf).SkillID);
	ASSERT_EQ(1u, running(wolf).Targets.size());
	// A slot below 2 is a party member. Which of the two is hit is left open, so the test does not
	// depend on the choice.
	EXPECT_LT(running(wolf).Targets.front(), 2);

	// a choice of skill 0 drops everything
	mage->m_CharInfo.BasicAttack = 0;
	// All these lists are filled by hand first, so that finding them empty shows the turn cleared
	// them.
	mage->m_WaitSkillUseList.push_back(commandtest::makeUse(21, 1, {2}));
	mage->m_CurrentSkillUseList.push_back(commandtest::makeUse(21, 1, {2}));
	mage->m_CharacterStateQueue.push_back(FbcStateCast);
	mage->OnExecuteCommand();
	EXPECT_TRUE(mage->m_WaitSkillUseList.empty());
	EXPECT_TRUE(mage->m_CurrentSkillUseList.empty());
	EXPECT_TRUE(mage->m_CharacterStateQueue.empty());
	EXPECT_TRUE(mage->m_WaitCharacterStateQueue.empty());

	// a stopped fighter does nothing
	hero->m_bStopAttack = true;
	hero->m_CharInfo.Gauge = 100.0f;
	hero->OnAttackORSkillCommand(commandtest::makeUse(21, 0, {2}));
	hero->OnExecuteCommand();
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());
	// The stop is checked before any cost is taken: gauge and MP keep their values although a
	// command was reserved.
	EXPECT_FLOAT_EQ(100.0f, hero->m_CharInfo.Gauge);
	EXPECT_FLOAT_EQ(50.0f, hero->m_CharInfo.Stat.MP);

	// with the manual-party switch on, party members wait for the screen
	Game.FullPartyControl = true;
	// The basic attack is put back, because with skill 0 the list would stay empty anyway and the
	// check would say nothing about the switch.
	mage->m_CharInfo.BasicAttack = 2;
	mage->OnExecuteCommand();
	EXPECT_TRUE(mage->m_CurrentSkillUseList.empty());
}

// --- immediate commands and the end of a command ---

TEST_F(FighterCommand, ImmediateCommandsReplaceTheReservedOneAndCostNothing)
{
	party();
	hero->OnAttackORSkillCommand(commandtest::makeUse(22, 0, {1}));
	hero->m_CharInfo.Gauge = 60.0f;
	FbcSlots targets{2};
	// The reserved skill 22 and its states are dropped, not postponed. Skill 21 normally costs 5
	// MP and empties the gauge, but run this way it leaves 50 MP and a gauge of 60.
	hero->ExcuteSkillRightNow(targets, 21);
	EXPECT_EQ(FbcStateCast, hero->m_CurState);
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty());
	EXPECT_EQ(21, running(hero).SkillID);
	EXPECT_FLOAT_EQ(50.0f, hero->m_CharInfo.Stat.MP);
	EXPECT_FLOAT_EQ(60.0f, hero->m_CharInfo.Gauge);

	goblin->CharStateStart(CCharacterLogic::STATE_DEAD);
	goblin->ExcuteSkillRightNow(targets = {0}, 2);
	EXPECT_TRUE(goblin->m_CurrentSkillUseList.empty()) << "the fallen do nothing";

	mage->m_CharInfo.Gauge = 100.0f;
	// ExecuteSkill differs from ExcuteSkillRightNow in two ways: it empties the gauge, and it
	// starts the state without a command record, which matters when the command ends.
	mage->ExecuteSkill(21);
	EXPECT_EQ(FbcStateCast, mage->m_CurState);
	EXPECT_TRUE(mage->m_CurrentSkillUseList.empty()) << "no command record";
	EXPECT_FLOAT_EQ(0.0f, mage->m_CharInfo.Gauge);
}

TEST_F(FighterCommand, CounterAttacksAnswerASingleTargetCommand)
{
	party();
	on(goblin, "counter");
	FbcSlots goblinSlot{2};
	// The end of the command works from the record made here: OnSkillEnd moves it to
	// m_LastSkillUse and, as it names one opponent able to counter, starts that opponent's basic
	// attack at the caster's slot 0.
	hero->ExcuteSkillRightNow(goblinSlot, 21);
	Game.Calls.clear();
	hero->OnSkillEnd();
	EXPECT_EQ(21, hero->m_LastSkillUse.SkillID);
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());
	EXPECT_TRUE(goblin->m_bCounterAttack);
	EXPECT_EQ(2, running(goblin).SkillID);
	EXPECT_EQ(FbcSlots{0}, running(goblin).Targets);
	EXPECT_EQ((std::vector<std::string>{"OnFxMenuEvent 20002"}), Game.Calls);

	// a counter attack's end provokes no counter back
	on(hero, "counter");
	// The goblin's own m_bCounterAttack is still set when its command ends and suppresses the
	// hero's answer. Without that rule two fighters with this condition would strike back at each
	// other endlessly. The end also clears the flag.
	goblin->OnSkillEnd();
	EXPECT_FALSE(goblin->m_bCounterAttack);
	EXPECT_FALSE(hero->m_bCounterAttack);
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());

	// no counter while paralysed, on a whole-side command or from the own side
	struct Case
	{
		const char* what;
		const char* targetAilment;
		FbcSlots targets;
		int counterer;
	} cases[] = {{"paralysed", "Paralyze", {2}, 2}, {"two targets", "", {2, 3}, 2}, {"an ally", "", {1}, 1}};
	for (const Case& c : cases)
	{
		TearDown();
		SetUp();
		party();
		CCharacterLogic* other = Slot(c.counterer);
		on(other, "counter");
		// An empty string stands for no extra ailment; without this test an empty condition name
		// would be entered.
		if (*c.targetAilment)
			on(other, c.targetAilment);
		FbcSlots t = c.targets;
		hero->ExcuteSkillRightNow(t, 21);
		hero->OnSkillEnd();
		EXPECT_FALSE(other->m_bCounterAttack) << c.what;
		EXPECT_TRUE(other->m_CurrentSkillUseList.empty()) << c.what;
	}
}

TEST_F(FighterCommand, ACommandWithoutARecordProvokesNoCounter)
{
	party();
	FbcSlots goblinSlot{2};
	hero->ExcuteSkillRightNow(goblinSlot, 21);
	hero->OnSkillEnd();
	ASSERT_EQ(FbcSlots{2}, hero->m_LastSkillUse.Targets);
	// The goblin gains the condition only after the first command has ended, so a counter could
	// come only from the second end. That one has no record, and the one kept in m_LastSkillUse
	// still names the goblin.
	on(goblin, "counter");
	hero->ExecuteSkill(21);
	hero->OnSkillEnd();
	EXPECT_FALSE(goblin->m_bCounterAttack) << "the old record must not provoke a counter";
	EXPECT_TRUE(goblin->m_CurrentSkillUseList.empty());
	EXPECT_EQ(21, hero->m_LastSkillUse.SkillID) << "the old record stays";
}

TEST_F(FighterCommand, CoverAllFiresOncePerBattle)
{
	party();
	on(hero, "cover all");
	FbcSlots targets{2};
	hero->ExcuteSkillRightNow(targets, 21);
	hero->OnSkillEnd();
	EXPECT_TRUE(hero->m_bCoverAllUsed);
	ASSERT_EQ(86, running(hero).SkillID);
	EXPECT_EQ((FbcSlots{0, 1}), running(hero).Targets) << "the whole own team";
	// This ends skill 86 itself, which the end of skill 21 had started. It must not start another
	// 86, and m_bCoverAllUsed blocks the later skill 21 too.
	hero->OnSkillEnd();
	EXPECT_EQ(86, hero->m_LastSkillUse.SkillID);
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty()) << "the reaction's own end starts no second one";
	hero->ExcuteSkillRightNow(targets, 21);
	hero->OnSkillEnd();
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());

	// skill 86 aimed at one ally covers the fighter alone
	Skill(86).TargetType = 0;
	// The mage takes over because the hero has used up his one reaction; the mark is kept per
	// fighter, not per battle.
	on(mage, "cover all");
	mage->ExcuteSkillRightNow(targets, 21);
	mage->OnSkillEnd();
	EXPECT_EQ(FbcSlots{1}, running(mage).Targets);
}

TEST_F(FighterCommand, APendingFinalAttackEndsQuietly)
{
	party();
	on(goblin, "counter");
	FbcSlots goblinSlot{2};
	hero->ExcuteSkillRightNow(goblinSlot, 21);
	// The goblin could counter and is the single target, so normally this end would provoke it and
	// send an effect event. The pending final attack suppresses both and is reset to 0.
	hero->m_FinalAttack = 1;
	Game.Calls.clear();
	hero->OnSkillEnd();
	EXPECT_EQ(0, hero->m_FinalAttack);
	EXPECT_FALSE(goblin->m_bCounterAttack);
	EXPECT_TRUE(Game.Calls.empty());
}

TEST_F(FighterCommand, CancelDropsEverythingButTheUiQueue)
{
	party();
	FbcSlots targets{2};
	hero->PushActionWaitListInUI(21, 0, targets);
	hero->OnAttackORSkillCommand(commandtest::makeUse(21, 0, {2}));
	hero->ExcuteSkillRightNow(targets, 2);
	// A second reservation is needed because running skill 2 at once removed the first one. Only
	// now are both the waiting and the current lists filled.
	hero->OnAttackORSkillCommand(commandtest::makeUse(21, 0, {2}));
	CCharacterManager* db = CCharacterManager::GetInstance();
	// The hero is entered twice to show that every entry of his is removed, while the goblin's
	// stays.
	db->m_listWaitQueue = {hero, goblin, hero};
	hero->m_CharInfo.InWaitQueue = true;
	hero->CancelAction();
	EXPECT_TRUE(hero->m_CharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());
	EXPECT_EQ(std::list<CCharacterLogic*>{goblin}, db->m_listWaitQueue);
	EXPECT_FALSE(hero->m_CharInfo.InWaitQueue);
	EXPECT_EQ(1u, hero->GetActionListInUI().size());
}

// --- MP and the limit gauge ---

TEST_F(FighterCommand, MpStaysWithinZeroAndItsMaximum)
{
	party();
	UseBattleUI();
	// The steps clamp at both ends: 50 - 70 gives 0, 0 + 12.5 gives 12.5, and adding 1000 stops at
	// 50. The panel receives whole numbers cut off, not rounded, so 12.5 appears as 12 and, below,
	// 99.9 HP as 99.
	hero->ModifyMP(-70.0f);
	EXPECT_FLOAT_EQ(0.0f, hero->m_CharInfo.Stat.MP);
	hero->ModifyMP(12.5f);
	EXPECT_FLOAT_EQ(12.5f, hero->m_CharInfo.Stat.MP);
	hero->ModifyMP(1000.0f);
	EXPECT_FLOAT_EQ(50.0f, hero->m_CharInfo.Stat.MP);
	EXPECT_EQ((std::vector<std::string>{"setCharacter_MP 0 0 50", "setCharacter_MP 0 12 50", "setCharacter_MP 0 50 50"}),
	          UI.Matching("setCharacter_MP"));
	goblin->ModifyMP(-1.0f);
	goblin->UpdateStatusUI();
	EXPECT_EQ(3u, UI.Matching("setCharacter_MP").size()) << "enemies have no panel";
	hero->m_CharInfo.Stat.HP = 99.9f;
	hero->UpdateStatusUI();
	EXPECT_EQ((std::vector<std::string>{"setCharacter_HP 0 99 100"}), UI.Matching("setCharacter_HP"));
}

// A gain from state 1 counts as at least 5: 50 + 3 gives 55, 50 + 6 gives 56, and 95 + 4 reaches
// 100 and state 2, while 94 + 5 stops at 99 in state 1. Losses apply as given, end at 0 and set
// state 1, so 40 - 10 gives 30.
TEST_F(FighterCommand, LimitGaugeArithmetic)
{
	party();
	struct Case
	{
		int gauge, state, amount;
		int expectedGauge, expectedState;
	} cases[] = {
		{50, 1, 0, 55, 1},     {50, 1, 3, 55, 1},    {50, 1, 6, 56, 1},   {96, 1, 4, 100, 2},
		{95, 1, 4, 100, 2},    {94, 1, 5, 99, 1},    {100, 2, 10, 100, 2}, {100, 2, -100, 0, 1},
		{100, 2, -150, 0, 1},  {30, 2, -40, 0, 1},   {40, 2, -10, 30, 1},
	};
	UseBattleUI();
	for (const Case& c : cases)
	{
		hero->m_CharInfo.LimitGauge = c.gauge;
		hero->m_CharInfo.LimitGaugeMax = 100;
		hero->m_LimitBreakState = c.state;
		UI.Calls.clear();
		hero->ModifyLimitBreakGage(c.amount);
		EXPECT_EQ(c.expectedGauge, hero->m_CharInfo.LimitGauge) << c.gauge << " + " << c.amount;
		EXPECT_EQ(c.expectedState, hero->m_LimitBreakState) << c.gauge << " + " << c.amount;
		EXPECT_EQ((std::vector<std::string>{"setLimitBreakValue 0 " + std::to_string(c.expectedGauge)}), UI.Calls);
	}
}

TEST_F(FighterCommand, ALimitBreakDearerThanTheGaugeEmptiesIt)
{
	party();
	// The cost of 150 exceeds the gauge of 100. The payment is cut off at 0 instead of being
	// refused, and the limit break still counts as spent, which state 1 shows.
	Skill(150).LimitCost = 150.0f;
	hero->m_CharInfo.LimitGauge = 100;
	hero->m_CharInfo.LimitGaugeMax = 100;
	hero->OnAttackORSkillCommand(commandtest::makeUse(150, 0, {2}));
	hero->OnExecuteCommand();
	EXPECT_EQ(0, hero->m_CharInfo.LimitGauge) << "not left full for a free limit break";
	EXPECT_EQ(1, hero->m_LimitBreakState);
}

} // namespace
