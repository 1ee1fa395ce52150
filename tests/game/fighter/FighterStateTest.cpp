// The fighter's state machine: starting, ending and advancing states, the destinations of
// state animations, the wait and current queues, and the steps of the frame update (summons,
// morph scale, panels, regeneration, timed starts, turn queueing).
#include <algorithm>
#include <string>
#include <vector>

#include "FighterTestSupport.h"
#include "game/actors/CBattleCamera.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

// Fixture for the state machine. Some tests call the start and end methods directly, some update a
// single fighter, and others use Step() to run whole battle frames. The top byte of a state value
// is the kind that GetKind() returns, 0x05 for 0x05010001.
class FighterState : public fightertest::FighterBattle
{
protected:
	// Caster and targets are battle indices as in m_Index, not places within a team.
	static GameCommon::SSKILL_USE command(int skill, short caster, std::list<short> targets)
	{
		GameCommon::SSKILL_USE use;
		use.SkillID = skill;
		use.Caster = caster;
		use.Targets = targets;
		return use;
	}
	// Counts the entries instead of only asking for one, so a fighter that was queued twice shows
	// up as 2.
	static int queued(const CCharacterLogic* f)
	{
		const std::list<CCharacterLogic*>& q = CCharacterManager::GetInstance()->m_listWaitQueue;
		return static_cast<int>(std::count(q.begin(), q.end(), f));
	}
	static std::vector<CHARACTER_STATE> waiting(const CCharacterLogic* f)
	{
		return std::vector<CHARACTER_STATE>(f->m_WaitCharacterStateQueue.begin(), f->m_WaitCharacterStateQueue.end());
	}
	// Leaves out Z, so a difference in height does not disturb the distance checks.
	static float horizontal(const vector3df& a, const vector3df& b)
	{
		return vector3df(a.X - b.X, a.Y - b.Y, 0.0f).getLength();
	}
};

TEST_F(FighterState, GotoNextStateEndsTheCommandOnlyWhenItsLastStateFinishes)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	// The command is put into the current list by hand, since no turn has been taken that would
	// have moved it there.
	hero->m_CurrentSkillUseList = {command(21, hero->m_Index, {1})};
	hero->CharStateStart(0x05010001);
	// Emptied after the start, which leaves a running state and a command but nothing in the
	// queue.
	hero->m_CharacterStateQueue.clear();
	hero->GotoNextState();
	EXPECT_EQ(hero->m_CurState, 0x01010001u);
	EXPECT_EQ(hero->m_PrevState, 0x05010001u);
	EXPECT_EQ(hero->m_CurrentSkillUseList.size(), 1u) << "an empty queue starts Idle without ending a command";

	hero->m_CharacterStateQueue = {0x05010001, 0x03010001};
	hero->CharStateStart(0x05010001);
	// The front entry belongs to the state that is ending. It is removed and the new front starts:
	// {05, 03} becomes {03}, and the command goes on.
	hero->GotoNextState();
	EXPECT_EQ(hero->m_CurState, 0x03010001u);
	ASSERT_EQ(hero->m_CharacterStateQueue.size(), 1u);
	EXPECT_EQ(hero->m_CurrentSkillUseList.size(), 1u);

	// Now the entry removed is the last one, so the fighter rests and the command moves from the
	// current list to m_LastSkillUse.
	hero->GotoNextState();
	EXPECT_EQ(hero->m_CurState, 0x01010001u);
	EXPECT_TRUE(hero->m_CharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty()) << "the last state's end ends the command";
	EXPECT_EQ(hero->m_LastSkillUse.SkillID, 21);
}

TEST_F(FighterState, AnEndAdvancesTheQueueOnlyDuringPlayAndNotFromResting)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	hero->m_CharacterStateQueue = {0x05010001, 0x03010001};
	hero->CharStateStart(0x05010001);
	// The same end is tried twice, first outside play and then in play, so the difference comes
	// from the game state alone.
	Battle->m_eGameState = GAME_STATE_RESULT;
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(hero->m_CurState, 0x05010001u) << "outside play the machine waits";
	EXPECT_EQ(hero->m_CharacterStateQueue.size(), 2u);

	Battle->m_eGameState = GAME_STATE_PLAY;
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(hero->m_CurState, 0x03010001u);

	// Ending the timed Out state does nothing at all.
	hero->m_CurState = CCharacterLogic::STATE_OUT_TIMED;
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(hero->m_CurState, CCharacterLogic::STATE_OUT_TIMED);
	EXPECT_EQ(hero->m_CharacterStateQueue.size(), 1u);
}

TEST_F(FighterState, TheEndOfAStatesAnimationEndsTheStateAndTheNextStarts)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	hero->m_CharacterStateQueue = {0x05010001, 0x03010001};
	hero->CharStateStart(0x05010001);
	EXPECT_STREQ(hero->GetPlayAniName(), "defense");
	// Five frames make 165 ms, short of the clip's 300 ms; the six that follow bring it to 363 ms,
	// past its end.
	Step(33, 5);
	EXPECT_EQ(hero->m_CurState, 0x05010001u) << "the 300 ms clip is still playing";
	Step(33, 6);
	EXPECT_EQ(hero->m_CurState, 0x03010001u) << "its loop end came through OnLoop as \"AnimEnd\"";
	EXPECT_STREQ(hero->GetPlayAniName(), "ready");
}

TEST_F(FighterState, TwoDueTimedStatesStartOnConsecutiveFrames)
{
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Both entries are due as soon as the state clock is above 0. The first frame checks at 0 and
	// starts nothing, and after that one frame starts at most one entry, in list order.
	goblin->m_ReserveStateList = {{0x0B010001, 0}, {0x0A010001, 0}};
	Step(33);
	EXPECT_EQ(goblin->GetKind(), 0x01u) << "due means longer than the time: not yet after 0 ms";
	EXPECT_EQ(goblin->m_ReserveStateList.size(), 2u);
	Step(33);
	EXPECT_EQ(goblin->m_CurState, 0x0B010001u);
	EXPECT_EQ(goblin->m_ReserveStateList.size(), 1u);
	Step(33);
	EXPECT_EQ(goblin->m_CurState, 0x0A010001u);
	EXPECT_TRUE(goblin->m_ReserveStateList.empty());
}

TEST_F(FighterState, ATimedStateWaitsForItsTimeOnTheStateClock)
{
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	goblin->m_ReserveStateList = {{0x0A010001, 100}};
	// The clock is checked before the frame's time is added: the first four frames see 0, 33, 66
	// and 99, and the fifth sees 132, which is above 100.
	Step(33, 4);
	EXPECT_EQ(goblin->GetKind(), 0x01u) << "99 ms spent in the state before the fourth frame's check";
	Step(33);
	EXPECT_EQ(goblin->m_CurState, 0x0A010001u);
}

TEST_F(FighterState, NoAutomaticFighterIsQueuedWhileTheBattleIdles)
{
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// The gauge is full from the start, so the idle flag is the one thing that holds the goblin
	// back.
	goblin->m_CharInfo.Gauge = goblin->m_CharInfo.GaugeMax;
	Game.BattleIdle = true;
	Step(33, 3);
	EXPECT_EQ(queued(goblin), 0);
	EXPECT_FALSE(goblin->m_CharInfo.InWaitQueue);
	Game.BattleIdle = false;
	Step(33);
	EXPECT_EQ(queued(goblin), 1) << "queued on the first frame after the flag goes off";
	EXPECT_TRUE(goblin->m_CharInfo.InWaitQueue);
	Step(33, 3);
	EXPECT_EQ(queued(goblin), 1) << "the queued mark keeps it from being added twice";

	// Leaving the turn queue clears the mark, and a full gauge queues it again.
	CCharacterManager::GetInstance()->m_listWaitQueue.clear();
	// The gauge is emptied as well, because a full one would queue the goblin again and hide that
	// the mark was cleared.
	goblin->m_CharInfo.Gauge = 0.0f;
	Step(33);
	EXPECT_FALSE(goblin->m_CharInfo.InWaitQueue);
	EXPECT_EQ(queued(goblin), 0);
}

TEST_F(FighterState, WhoJoinsTheTurnQueueWithAFullGauge)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// An automatic fighter queues by itself, unless the battle idles or, for a party member, full
	// party control is on. A controlled member needs a command from the UI or a request to run
	// away. A command counts even while the battle is paused or idle. Being fallen or short of a
	// full gauge keeps a fighter out.
	const struct
	{
		const char* Name;
		bool Enemy, FullParty, Paused, Idle, UiCommand, RunAway, Fallen, Full;
		CHARACTER_AI_TYPE Ai;
		int Type;
		bool Queued;
	} cases[] = {
		{"automatic member", false, false, false, false, false, false, false, true, AI_TYPE_AUTO, 1, true},
		{"controlled member alone", false, false, false, false, false, false, false, true, AI_TYPE_PLAYER, 1, false},
		{"controlled member with a command", false, false, false, false, true, false, false, true, AI_TYPE_PLAYER, 1, true},
		{"controlled member running away", false, false, false, false, false, true, false, true, AI_TYPE_PLAYER, 1, true},
		{"automatic member, full party control", false, true, false, false, false, false, false, true, AI_TYPE_AUTO, 1, false},
		{"member with a command, full party control", false, true, false, false, true, false, false, true, AI_TYPE_AUTO, 1, true},
		{"member running away, full party control", false, true, false, false, false, true, false, true, AI_TYPE_AUTO, 1, true},
		{"enemy, full party control", true, true, false, false, false, false, false, true, AI_TYPE_AUTO, 111, true},
		{"enemy", true, false, false, false, false, false, false, true, AI_TYPE_AUTO, 111, true},
		{"paused, type 1", false, false, true, false, false, false, false, true, AI_TYPE_AUTO, 1, false},
		{"paused, type 2", false, false, true, false, false, false, false, true, AI_TYPE_AUTO, 2, true},
		{"paused, controlled member with a command", false, false, true, false, true, false, false, true, AI_TYPE_PLAYER, 1, true},
		{"idle battle, controlled member with a command", false, false, false, true, true, false, false, true, AI_TYPE_PLAYER, 1, true},
		{"idle battle, enemy", true, false, false, true, false, false, false, true, AI_TYPE_AUTO, 111, false},
		{"fallen", true, false, false, false, false, false, true, true, AI_TYPE_AUTO, 111, false},
		{"gauge not full", true, false, false, false, false, false, false, false, AI_TYPE_AUTO, 111, false},
	};
	for (const auto& c : cases)
	{
		CCharacterLogic* f = c.Enemy ? goblin : hero;
		CCharacterLogic* other = c.Enemy ? hero : goblin;
		CCharacterManager::GetInstance()->m_listWaitQueue.clear();
		// Both fighters are used again in each row, so whatever a row can change is first put back
		// on both.
		for (CCharacterLogic* g : {hero, goblin})
		{
			g->m_CharInfo.InWaitQueue = false;
			g->m_CharInfo.Gauge = 0.0f;
			g->m_ActionWaitListInUI.clear();
			g->m_bRunAway = false;
			g->m_CurState = CCharacterLogic::STATE_IDLE;
		}
		Game.FullPartyControl = c.FullParty;
		Game.PausedByButton = c.Paused;
		Game.BattleIdle = c.Idle;
		f->m_AIType = c.Ai;
		// This is the type number of the record and not the fighter's battle index. Under the
		// pause button type 1 is held back and type 2 still queues.
		f->m_CharInfo.Index = c.Type;
		// One point below the maximum shows that the gauge has to be completely full.
		f->m_CharInfo.Gauge = c.Full ? f->m_CharInfo.GaugeMax : f->m_CharInfo.GaugeMax - 1.0f;
		if (c.UiCommand)
			f->m_ActionWaitListInUI.push_back(command(2, f->m_Index, {other->m_Index}));
		f->m_bRunAway = c.RunAway;
		if (c.Fallen)
			f->m_CurState = CCharacterLogic::STATE_OUT;
		// Only the fighter of this row is updated, so the other one cannot join the queue or act
		// in between.
		f->Update(33);
		EXPECT_EQ(queued(f), c.Queued ? 1 : 0) << c.Name;
		EXPECT_EQ(f->m_CharInfo.InWaitQueue, c.Queued) << c.Name;
	}
}

TEST_F(FighterState, AnApproachStopsAtReachAndNeverBacksAway)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->m_TargetList = {goblin->m_Index};
	hero->CharStateStart(0x06010001);
	// 600 apart, reach 20 + 40 + 40.
	EXPECT_FLOAT_EQ(hero->m_MovedDistance, 500.0f);
	// The goblin stands at Y 300, so a stop 100 units before it is Y 200.
	EXPECT_LT(hero->m_vTargetPos.getDistanceFrom(vector3df(0, 200, 0)), 0.01f);
	EXPECT_EQ(hero->m_fSpeed, 5.0f);

	// A target already inside the reach: no move at all.
	const vector3df close(0, -250, 0);
	goblin->SetLocation(close, vector3df(0, -1, 0));
	// The fighters are 50 apart with a reach of 100. The difference would be -50 and lead
	// backwards, so the distance is held at 0 and the destination is the hero's own place.
	hero->CharStateStart(0x06010001);
	EXPECT_EQ(hero->m_MovedDistance, 0.0f);
	EXPECT_LT(horizontal(hero->m_vTargetPos, vector3df(0, -300, 0)), 0.01f);
	Step(33, 5);
	EXPECT_LE(horizontal(hero->m_vPos, close), 50.01f) << "the fighter did not walk away from its target";
}

TEST_F(FighterState, AnApproachEndsWhenTheFighterArrivesAndTheQueueMovesOn)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->m_TargetList = {goblin->m_Index};
	hero->m_CharacterStateQueue = {0x06010001, 0x05010001};
	hero->CharStateStart(0x06010001);
	// The limit of 30 frames ends the test if the approach never finishes.
	for (int i = 0; i < 30 && hero->GetKind() == 0x06u; ++i)
		Step(33);
	EXPECT_EQ(hero->m_CurState, 0x05010001u);
	// 100 is again the reach of 20 plus the two radii of 40; the tolerance allows for the length
	// of a frame's step.
	EXPECT_NEAR(horizontal(hero->m_vPos, goblin->m_vPos), 100.0f, 1.0f);
}

TEST_F(FighterState, StateAnimationsChooseTheirDestinationsAndSpeeds)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	const vector3df home(0, -300, 0);
	// The first row is 500 units from home, but the way back is limited to 90 x 5 = 450, so it
	// ends at 200 - 450 = -250. The second is only 100 away and gets home. The strike 0x04010001
	// stays where it is and keeps the speed it had.
	const struct
	{
		CHARACTER_STATE State;
		vector3df From, To;
		float Speed;
	} cases[] = {
		{0x07010001, vector3df(0, 200, 0), vector3df(0, -250, 0), 5.0f * 2.0f / 3.0f},  // at most 90 x speed back
		{0x07010001, vector3df(0, -200, 0), home, 5.0f * 2.0f / 3.0f},
		{0x01020001, vector3df(300, -300, 0), home, 0.625f},
		{0x0C010003, vector3df(0, -300, 0), vector3df(0, -900, 0), 5.0f},  // off the stage, away from the enemies
		{0x0C020002, vector3df(0, -800, 0), home, 5.0f},
		{0x04010001, vector3df(50, 50, 0), vector3df(50, 50, 0), 4.0f},
	};
	for (const auto& c : cases)
	{
		hero->SetLocation(c.From, vector3df(0, 0, 0));
		// Speed 4 and the distance of 7 set next are markers: a state that sets its own speed must
		// replace the 4, and the return, kind 0x07, must bring the distance to 0.
		hero->SetSpeed(4.0f, -1.0f);
		hero->m_MovedDistance = 7.0f;
		// Without targets the destination can come only from the state and the place where the
		// fighter stands.
		hero->m_TargetList.clear();
		hero->CharStateStart(c.State);
		EXPECT_LT(horizontal(hero->m_vTargetPos, c.To), 0.01f) << std::hex << c.State;
		EXPECT_FLOAT_EQ(hero->m_fSpeed, c.Speed) << std::hex << c.State;
		if (CCharacterLogic::StateKind(c.State) == 0x07)
		{
			EXPECT_EQ(hero->m_MovedDistance, 0.0f);
		}
	}
}

TEST_F(FighterState, ASkillsStatesWaitForTheTurnWithRepeatsAndSubstitutes)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	using V = std::vector<CHARACTER_STATE>;

	// The states go to the wait queue, not to the current one; they are moved there later, when
	// the turn comes.
	hero->PushCharStatesInWaitCharacterStateQueue(21);
	EXPECT_EQ(waiting(hero), (V{0x04020001}));
	goblin->PushCharStatesInWaitCharacterStateQueue(21);
	EXPECT_EQ(waiting(goblin), (V{0x04010001})) << "the beast has no \"cast\" clip";

	// Idle states are skipped; moves are never substituted; a member's states never are.
	Skill(31).States = {0x01010001, 0x06020001, 0x04040001, 0x07010001};
	// Both wait queues are emptied so that the comparison sees the states of the next push alone.
	hero->m_WaitCharacterStateQueue.clear();
	goblin->m_WaitCharacterStateQueue.clear();
	hero->PushCharStatesInWaitCharacterStateQueue(31);
	goblin->PushCharStatesInWaitCharacterStateQueue(31);
	EXPECT_EQ(waiting(hero), (V{0x06020001, 0x04040001, 0x07010001}));
	// The goblin's 0x04040001 became the basic strike 0x04010001, while the moves of kinds 0x06
	// and 0x07 on either side were kept.
	EXPECT_EQ(waiting(goblin), (V{0x06020001, 0x04010001, 0x07010001}));

	// A double cut doubles the basic attack only.
	hero->m_CharInfo.Stat.Conditions.SetDeBuff("double_cut", true);
	hero->m_WaitCharacterStateQueue.clear();
	hero->PushCharStatesInWaitCharacterStateQueue(2);
	// The whole sequence of approach, strike and return is repeated, not just the strike, so three
	// states become six.
	EXPECT_EQ(waiting(hero), (V{0x06010001, 0x04010001, 0x07010001, 0x06010001, 0x04010001, 0x07010001}));
	hero->m_WaitCharacterStateQueue.clear();
	hero->PushCharStatesInWaitCharacterStateQueue(21);
	EXPECT_EQ(waiting(hero), (V{0x04020001}));
}

TEST_F(FighterState, ASkillOfIdleStatesOnlyDropsTheCommand)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	Skill(32).States = {0x01010001, 0x01020001};
	// Commands, states and the queued mark are all filled in, so the checks show that the whole
	// turn is given up and not only the new skill.
	hero->m_WaitSkillUseList = {command(32, 0, {1})};
	hero->m_CurrentSkillUseList = {command(2, 0, {1})};
	hero->m_CharacterStateQueue = {0x05010001};
	hero->m_CharInfo.InWaitQueue = true;
	// Skipping the idle states leaves nothing to run. Clearing the mark as well lets the fighter
	// be queued for another turn.
	hero->PushCharStatesInWaitCharacterStateQueue(32);
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_CharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());
	EXPECT_FALSE(hero->m_CharInfo.InWaitQueue);

	hero->PushCharStatesInWaitCharacterStateQueue(999);
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty()) << "a skill without a record has no states";
}

TEST_F(FighterState, RunningAwayIsRefusedWhereTheBattleForbidsEscape)
{
	UseTexts({{1843, "Missed"}, {9940, "No way out"}});
	UseBattleUI();
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	hero->m_bRunAway = true;
	hero->m_CharInfo.InWaitQueue = true;
	// Skill 169 is the run-away command; a refusal must take it off the waiting list together with
	// the request flag.
	hero->m_WaitSkillUseList = {command(169, 0, {0})};
	Battle->m_bCanEscape = false;
	// Drops the calls made while the fighter was set up, so only those of the refusal are
	// compared.
	UI.Calls.clear();
	hero->PushCharStatesInWaitCharacterStateQueue(169);
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());
	EXPECT_FALSE(hero->m_bRunAway);
	EXPECT_FALSE(hero->m_CharInfo.InWaitQueue);
	EXPECT_EQ(UI.Matching("setRunAwayVisible"), std::vector<std::string>{"setRunAwayVisible 0"});
	EXPECT_EQ(UI.Matching("setLeftButtonDisable"), std::vector<std::string>{"setLeftButtonDisable 0"});
	// The message may still be waiting in the battle's queue or may already have been passed to
	// the UI; either place is accepted.
	const bool queuedMessage = !Battle->m_dequeMessage.empty() && Battle->m_dequeMessage.back().strText == "No way out";
	EXPECT_TRUE(queuedMessage || !UI.Matching("Battle_DisplayAction No way out").empty())
		<< "text 9940, not the failed run's 1843, is shown as an action message";

	Battle->m_bCanEscape = true;
	// The refusal cleared the flag, so it is set again for the allowed run, which must leave it
	// on.
	hero->m_bRunAway = true;
	hero->PushCharStatesInWaitCharacterStateQueue(169);
	EXPECT_EQ(waiting(hero), (std::vector<CHARACTER_STATE>{0x0C010001}));
	EXPECT_TRUE(hero->m_bRunAway);
}

TEST_F(FighterState, AFallenSingleTargetIsReplacedOrTheCommandIsCancelled)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	CCharacterLogic* wolf = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	Skill(80).TargetType = 6;
	Skill(40).TargetType = 0;
	Skill(40).States = {0x04010001};
	// Rebuilds one waiting command and its state and empties the current lists, because a
	// successful move leaves its states there for the next case to trip over.
	const auto reserve = [&](int skill, short target) {
		hero->m_WaitCharacterStateQueue = {0x04010001};
		hero->m_WaitSkillUseList = {command(skill, hero->m_Index, {target})};
		hero->m_CharacterStateQueue.clear();
		hero->m_CurrentSkillUseList.clear();
	};

	goblin->m_CurState = CCharacterLogic::STATE_OUT;
	GameCommon::SSKILL_USE use;
	reserve(2, goblin->m_Index);
	// The goblin is index 2 and out, so the command goes to the wolf, index 3. The change has to
	// show both in the record handed back and in the fighter's own target list.
	EXPECT_EQ(hero->MoveStatesFromWaitQueueToCurrentQueue(use), 1);
	EXPECT_EQ(use.Targets, (std::list<short>{wolf->m_Index})) << "the first standing member of the target's team";
	EXPECT_EQ(hero->m_TargetList, (std::list<short>{wolf->m_Index}));
	EXPECT_EQ(hero->m_CharacterStateQueue.size(), 1u);
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty());
	ASSERT_EQ(hero->m_CurrentSkillUseList.size(), 1u);
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());

	// Skills 80 and 112 act on the fallen: kept as they are.
	reserve(80, goblin->m_Index);
	EXPECT_EQ(hero->MoveStatesFromWaitQueueToCurrentQueue(use), 1);
	EXPECT_EQ(use.Targets, (std::list<short>{goblin->m_Index}));

	// A fallen ally as the single target of a skill aimed at one ally: cancelled.
	mage->m_CurState = CCharacterLogic::STATE_DEAD;
	// The hero is still standing, yet the command is not passed on to it: a skill meant for one
	// ally is cancelled when that ally has fallen.
	reserve(40, mage->m_Index);
	// A marker record; the 7 must still be there after each call that finds no command to hand
	// back.
	use = command(7, 3, {});
	EXPECT_EQ(hero->MoveStatesFromWaitQueueToCurrentQueue(use), 0);
	EXPECT_EQ(use.SkillID, 7) << "the caller's record is left alone";
	EXPECT_TRUE(hero->m_CharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());

	// The whole other team fallen: nobody to move to.
	wolf->m_CurState = CCharacterLogic::STATE_DEAD;
	// Unlike the first case the wolf has fallen too, so the search for a replacement fails and the
	// result is 0.
	reserve(2, goblin->m_Index);
	EXPECT_EQ(hero->MoveStatesFromWaitQueueToCurrentQueue(use), 0);
	EXPECT_TRUE(hero->m_CharacterStateQueue.empty());

	// No command of this fighter: states move, nothing else.
	hero->m_WaitCharacterStateQueue = {0x05010001};
	// The caster is the wolf, so this waiting command is not the hero's and its record is not
	// handed out.
	hero->m_WaitSkillUseList = {command(2, wolf->m_Index, {0})};
	EXPECT_EQ(hero->MoveStatesFromWaitQueueToCurrentQueue(use), 1);
	EXPECT_EQ(use.SkillID, 7);
	EXPECT_EQ(hero->m_CharacterStateQueue.size(), 1u);
}

TEST_F(FighterState, SummonsThatReturnToIdleAreGivenBackDuringTheWalk)
{
	int deaths = 0;
	// Counts destructions, which is how the test knows that a summon was released during the
	// update.
	struct SStateSummon : public CCharacterLogic
	{
		SStateSummon(IAppBase* app, int& deaths) : CCharacterLogic(app, "fa_goblin"), Deaths(deaths) {}
		~SStateSummon() override { ++Deaths; }
		int& Deaths;
	};
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	// Hidden by hand, as the team is while a summon is on the stage, so that showing it again can
	// be noticed.
	mage->GetMeshNode()->setVisible(false);
	SStateSummon* busy = new SStateSummon(App.get(), deaths);
	// Kind 0x0B is not rest, so this summon has to stay.
	busy->m_CurState = 0x0B010001;
	// The new summons are at rest from their constructor. With the busy one between them, the walk
	// has to remove an entry, keep one and remove another without losing its place in the list.
	hero->m_SummonList = {new SStateSummon(App.get(), deaths), busy, new SStateSummon(App.get(), deaths)};
	hero->Update(33);
	EXPECT_EQ(deaths, 2) << "both resting summons go in one walk";
	ASSERT_EQ(hero->m_SummonList.size(), 1u);
	EXPECT_EQ(hero->m_SummonList.front(), busy);
	EXPECT_FALSE(mage->GetMeshNode()->isVisible()) << "the team is shown again only when no summon is left";
	EXPECT_EQ(hero->m_SummonChain, 0);

	busy->m_CurState = CCharacterLogic::STATE_IDLE;
	hero->Update(33);
	EXPECT_EQ(deaths, 3);
	EXPECT_TRUE(hero->m_SummonList.empty());
	EXPECT_TRUE(mage->GetMeshNode()->isVisible());
}

TEST_F(FighterState, TheMorphScaleEasesOverFourSecondsAndHolds)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	pelune::scene::ISceneNode* mesh = hero->GetMeshNode();
	mesh->setScale(vector3df(0.3f, 0.3f, 0.3f));
	// Zero starts the easing over; once the time has reached 4000 the scale no longer changes.
	hero->m_ScaleTime = 0;
	float last = 0.3f;
	int reached = -1;
	// 160 frames of 33 ms are 5280 ms, enough to see the end of the easing and the hold after it.
	for (int frame = 1; frame <= 160; ++frame)
	{
		hero->Update(33);
		const float s = mesh->getScale().Z;
		EXPECT_GE(s, last) << frame;
		EXPECT_LE(s, 1.0f) << frame;
		// Notes only the first frame at full size. The mark of 4000 ms falls in frame 122, at 122
		// x 33 = 4026, inside the window checked below.
		if (s == 1.0f && reached < 0)
			reached = frame * 33;
		last = s;
	}
	EXPECT_GE(reached, 3900);
	EXPECT_LE(reached, 4100);
	EXPECT_EQ(mesh->getScale(), vector3df(1, 1, 1));
	EXPECT_EQ(hero->m_ScaleTime, 4000);

	// Morphed: shrinks to 0.3 and stays there.
	hero->m_bMorph = true;
	// Long enough that the morph itself cannot end here: 200 frames of 33 ms take only 6600 ms
	// from it.
	hero->m_MorphTime = 100000;
	hero->m_ScaleTime = 0;
	for (int frame = 0; frame < 200; ++frame)
	{
		hero->Update(33);
		// Checked on every frame, so that a dip below the smallest size on the way down is caught
		// too.
		ASSERT_GE(mesh->getScale().Z, 0.3f) << frame;
	}
	EXPECT_FLOAT_EQ(mesh->getScale().Z, 0.3f);
	EXPECT_EQ(hero->m_MorphTime, 100000 - 200 * 33);
}

TEST_F(FighterState, TheFrameAgesTheDamageNumberAndKeepsTheSensePanel)
{
	UseBattleUI();
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	// Both numbers are running, but panel 1 is not this hero's, so only the first may age.
	UI.setPopupTimer(0, true, 100);
	UI.setPopupTimer(1, true, 100);
	hero->Update(33);
	EXPECT_EQ(UI.getPopupTimer(0), 133);
	EXPECT_EQ(UI.getPopupTimer(1), 100);
	// A number that is not shown must not age, hence the 5 stays.
	UI.setPopupTimer(0, false, 5);
	hero->Update(33);
	EXPECT_EQ(UI.getPopupTimer(0), 5);

	hero->m_bSensed = true;
	// The panel is drawn with 50 and then with 17 ms left. The second frame brings the time to
	// -16, and the third removes the panel, so it is drawn twice.
	hero->m_SenseTime = 50;
	// The fraction shows how the value is turned into a whole number: 77.9 appears as 77, cut off
	// and not rounded.
	hero->m_CharInfo.Stat.HP = 77.9f;
	UI.Calls.clear();
	hero->Update(33);
	EXPECT_EQ(UI.Matching("setSenseUI"), std::vector<std::string>{"setSenseUI 0 77 100 50 50"});
	EXPECT_EQ(hero->m_SenseTime, 17);
	hero->Update(33);
	hero->Update(33);
	EXPECT_FALSE(hero->m_bSensed);
	EXPECT_EQ(UI.Matching("removeSenseUI"), std::vector<std::string>{"removeSenseUI 0"});
	EXPECT_EQ(UI.Matching("setSenseUI").size(), 2u);
}

TEST_F(FighterState, TheMorphAndTheFullSynergyRunOutOnTheFrameClock)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	hero->m_bFullSynergy = true;
	// The time left is tested before the frame is taken off: 40 becomes 7, then -26, and only the
	// third frame finds it used up.
	hero->m_FullSynergyTime = 40;
	hero->m_SynergyPartner = mage->m_Index;
	mage->m_bFullSynergyPartner = true;
	hero->Update(33);
	hero->Update(33);
	EXPECT_TRUE(hero->m_bFullSynergy) << "7 ms were left before the second frame";
	EXPECT_EQ(hero->m_FullSynergyTime, -26);
	hero->Update(33);
	EXPECT_FALSE(hero->m_bFullSynergy);
	EXPECT_EQ(hero->m_SynergyPartner, -1);
	// The end has to release both sides; a mark left on the mage would keep it tied to a finished
	// synergy.
	EXPECT_FALSE(mage->m_bFullSynergyPartner);

	hero->SetMorph();
	ASSERT_TRUE(hero->m_bMorph);
	// Shortened after SetMorph(), which starts the morph, so that the end comes within three
	// frames.
	hero->m_MorphTime = 40;
	hero->Update(33);
	hero->Update(33);
	EXPECT_TRUE(hero->m_bMorph);
	hero->Update(33);
	EXPECT_FALSE(hero->m_bMorph) << "a morph time below 1 ends the morph";
}

TEST_F(FighterState, RegenerationRunsOnlyWhileTheBattleIsInPlay)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	hero->m_CharInfo.Stat.HP = 50.0f;
	hero->m_CharInfo.Stat.MP = 20.0f;
	hero->m_CharInfo.Stat.HPRegen = 20.0f;  // thousandths of the maximum per second
	hero->m_CharInfo.Stat.MPRegen = 200.0f; // ten-thousandths
	// Ten frames of 100 ms make one second. HP gains 20 thousandths of 100, which is 2, and MP
	// gains 200 ten-thousandths of its maximum, which is 1 for a maximum of 50.
	for (int i = 0; i < 10; ++i)
		hero->Update(100);
	EXPECT_NEAR(hero->m_CharInfo.Stat.HP, 52.0f, 0.01f);
	EXPECT_NEAR(hero->m_CharInfo.Stat.MP, 21.0f, 0.01f);

	Battle->m_eGameState = GAME_STATE_CEREMONY;
	// A full second would add 2 HP if the game state were ignored.
	hero->Update(1000);
	EXPECT_NEAR(hero->m_CharInfo.Stat.HP, 52.0f, 0.01f);
	Battle->m_eGameState = GAME_STATE_PLAY;
	// Back in play but fallen, the fighter must not regain anything either.
	hero->m_CurState = CCharacterLogic::STATE_OUT;
	hero->Update(1000);
	EXPECT_NEAR(hero->m_CharInfo.Stat.HP, 52.0f, 0.01f);
}

} // namespace

namespace
{

class FighterStateCamera : public FighterState
{
protected:
	void SetUp() override
	{
		// Has to come first, as the battle used on the next lines is set up there.
		FighterState::SetUp();
		ASSERT_TRUE(Battle->m_CinematicCamera.LoadCameraAnim(Model("fighter_camera").c_str(), Scene, Driver, Factory));
		Game.Camera = &Original;
		// While the battle is fought only the summon's films play (a blow keeps the held view);
		// the clips are tried where every state's film plays, the victory's ceremony.
		Battle->m_eGameState = GAME_STATE_CEREMONY;
	}
	// Asks for the camera and for its target, because the cinematic camera may be running for
	// another fighter.
	bool clipOn(const CCharacterLogic* f) const
	{
		return Game.Camera == &Battle->m_CinematicCamera && Battle->GetCurCinematicCamTarget() == f->GetMeshNode();
	}
	CBattleCamera Original;
};

TEST_F(FighterStateCamera, AStatePlaysTheCameraClipOfItsAnimationAndItsEndReturns)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->m_TargetList = {goblin->m_Index};
	hero->m_CharacterStateQueue = {0x04010001, 0x05010001};
	hero->CharStateStart(0x04010001);
	EXPECT_TRUE(clipOn(hero)) << "\"cam_attack\"";
	// The film was started in the ceremony, but an end advances the queue only during play, so the
	// state is switched before ending it.
	Battle->m_eGameState = GAME_STATE_PLAY;
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(Game.Camera, &Original) << "the end of the followed fighter's state";
	EXPECT_EQ(hero->m_CurState, 0x05010001u);

	// "cam_cast" is missing; the fighter's own "cam_fa_hero_cast" too.
	hero->CharStateStart(0x04020001);
	EXPECT_EQ(Game.Camera, &Original);
}

TEST_F(FighterStateCamera, TheSecondClipNameUsesTheModelKeyOfTheFighter)
{
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// The second name is built from the record's key, as in "cam_shira_cast". Both "shadow_shira"
	// and "shira" lead to a clip in the loaded set, and the other two keys do not.
	const struct
	{
		const char* Key;
		bool Clip;
	} cases[] = {{"shadow_shira", true}, {"shira", true}, {"reinherz_boss", false}, {"fa_goblin", false}};
	for (const auto& c : cases)
	{
		// A film started by the previous row leaves the cinematic camera in place, which would
		// make a row without a clip look as if it had one.
		Game.Camera = &Original;
		goblin->m_CharInfo.Key = c.Key;
		goblin->CharStateStart(0x04020001);
		EXPECT_EQ(clipOn(goblin), c.Clip) << c.Key;
	}
}

TEST_F(FighterStateCamera, NoClipStartsWhileAnyFighterRunsALimitBreak)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Kind 0x02 is the limit break. It is set directly on the other fighter, so nothing but the
	// kind can be what blocks the hero's film.
	goblin->m_CurState = 0x02010001;
	hero->CharStateStart(0x04010001);
	EXPECT_EQ(Game.Camera, &Original);
	goblin->m_CurState = CCharacterLogic::STATE_IDLE;
	hero->CharStateStart(0x04010001);
	EXPECT_TRUE(clipOn(hero));

	// The end of another fighter's state leaves the clip running.
	goblin->m_CharacterStateQueue = {0x05010001, 0x03010001};
	goblin->CharStateStart(0x05010001);
	// The running film is tied to the hero's node, so an end reported by the goblin must not bring
	// the old camera back.
	goblin->CharStateEnd(goblin->m_CurState);
	EXPECT_TRUE(clipOn(hero));
}

TEST_F(FighterStateCamera, WhileTheBattleIsFoughtABlowPlaysNoFilm)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->m_TargetList = {goblin->m_Index};
	Battle->m_eGameState = GAME_STATE_PLAY;
	hero->CharStateStart(0x04010001);
	EXPECT_EQ(Game.Camera, &Original) << "\"cam_attack\" is not played while the battle is fought";
	EXPECT_FALSE(Battle->PlaysStateFilm("cam_attack"));
	// The test is not a plain prefix match: "cam_summon" itself and names that go on with an
	// underscore pass, while "cam_summoner" does not.
	EXPECT_FALSE(Battle->PlaysStateFilm("cam_summoner"));
	EXPECT_TRUE(Battle->PlaysStateFilm("cam_summon"));
	EXPECT_TRUE(Battle->PlaysStateFilm("cam_summon_agir"));
	Battle->m_eGameState = GAME_STATE_CEREMONY;
	EXPECT_TRUE(Battle->PlaysStateFilm("cam_attack"));
}

} // namespace
