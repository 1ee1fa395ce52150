/*
 * Tests how GaugeUpdate fills a fighter's gauge and how WaitQueueCheck lets queued fighters act
 * one at a time, along with changes of control, tendencies and running away. SetUp begins a battle
 * with two members in slots 0 and 1 and two opponents in slots 2 and 3. The tests set states and
 * the wait queue directly, run a step of the manager and read back the queue, the fighters and the
 * HUD lines. Those that set m_nDispatchPhase to 2 skip the pause before a dispatch, so a single
 * check decides.
 */
#include "tests/game/battle/BattleManagerFixture.h"

namespace
{

class BattleGauge : public battletest::BattleManagerFixture
{
protected:
	void SetUp() override
	{
		battletest::BattleManagerFixture::SetUp();
		Record("bg_hero", 1, 100.0f, 50.0f);
		Record("bg_mage", 2, 100.0f, 50.0f);
		Record("bg_orc", 50);
		Record("bg_wolf", 51);
		Start({"bg_hero", "bg_mage"}, {"bg_orc", "bg_wolf"});
		Battle->SetGameState(GAME_STATE_PLAY);
	}

	// The kind sits in the top byte of the state number, so a kind of 0x0C gives 0x0C010001; the
	// lower bytes are the same for each kind set here.
	void SetKind(int slot, pelune::u32 kind) { Slot(slot)->m_CurState = (kind << 24) | 0x010001u; }

	// Both parts are needed: the list holds who is waiting, and the flag is what lets a gauge rise
	// past its maximum.
	void Queue(int slot)
	{
		Db->m_listWaitQueue.push_back(Slot(slot));
		Slot(slot)->m_CharInfo.InWaitQueue = true;
	}

	bool Queued(int slot) const
	{
		for (CCharacterLogic* f : Db->m_listWaitQueue)
			if (f == Slot(slot))
				return true;
		return false;
	}

	//! One frame of the dispatch alone: the pause count (the battle is held) and the check.
	void DispatchFrame(unsigned ms)
	{
		Battle->Update(ms);
		Battle->WaitQueueCheck();
	}
};

} // namespace

TEST_F(BattleGauge, TheGaugeFillsBySpeedFactorAndTime)
{
	CCharacterLogic* hero = Slot(0);
	Battle->GaugeUpdate(hero, 16);
	// 50 per second x 1.0 x 0.016 s = 0.8. At factor 2.0 the next frame adds 1.6, which makes 2.4.
	EXPECT_FLOAT_EQ(0.8f, hero->m_CharInfo.Gauge) << "speed 50, factor 1.0, 16 ms";
	EXPECT_EQ(1, UI.Count("SetAction 0")) << "the controlled member's gauge is shown";

	Game.Speed = 2.0f;
	Battle->GaugeUpdate(hero, 16);
	EXPECT_FLOAT_EQ(2.4f, hero->m_CharInfo.Gauge);

	UI.Calls.clear();
	Battle->GaugeUpdate(Slot(1), 16);
	EXPECT_TRUE(UI.Calls.empty()) << "another member's gauge is not shown";
}

TEST_F(BattleGauge, TheGaugeStandsStillWhenItMayNotFill)
{
	struct Case
	{
		const char* what;
		pelune::u32 kind;
		bool paralysed, appPaused, unaware;
	};
	const Case cases[] = {
		{"limit break", CCharacterLogic::KIND_LIMITBREAK, false, false, false},
		{"attack", CCharacterLogic::KIND_ATTACK, false, false, false},
		{"move before attack", CCharacterLogic::KIND_MOVEBEFOREATTACK, false, false, false},
		{"move after attack", CCharacterLogic::KIND_MOVEAFTERATTACK, false, false, false},
		{"paralysed", CCharacterLogic::KIND_IDLE, true, false, false},
		{"application paused", CCharacterLogic::KIND_IDLE, false, true, false},
		{"gauge fill off", CCharacterLogic::KIND_IDLE, false, false, true},
	};
	CCharacterLogic* hero = Slot(0);
	for (const Case& c : cases)
	{
		hero->m_CharInfo.Gauge = 10.0f;
		SetKind(0, c.kind);
		hero->m_CharInfo.Stat.Conditions.Conditions["Paralyze"] = c.paralysed;
		Game.AppPaused = c.appPaused;
		hero->m_bRecognized = !c.unaware;
		// At speed 50 these 100 ms are worth 5, so a gauge that filled would read 15 and not 10.
		Battle->GaugeUpdate(hero, 100);
		EXPECT_FLOAT_EQ(10.0f, hero->m_CharInfo.Gauge) << c.what;
	}
	// The last case's settings are still in force here; they are put back so that the hit state
	// alone decides the result.
	Game.AppPaused = false;
	hero->m_bRecognized = true;
	hero->m_CharInfo.Stat.Conditions.Conditions["Paralyze"] = false;
	SetKind(0, CCharacterLogic::KIND_HITTED);
	Battle->GaugeUpdate(hero, 100);
	EXPECT_FLOAT_EQ(15.0f, hero->m_CharInfo.Gauge) << "a hit fighter fills";
}

TEST_F(BattleGauge, TheGaugeStopsAtItsMaximumUnlessQueued)
{
	CCharacterLogic* hero = Slot(0);
	hero->m_CharInfo.Gauge = 99.5f;
	// The step is worth 0.8 and would reach 100.3; the gauge is cut to its maximum of 100.
	Battle->GaugeUpdate(hero, 16);
	EXPECT_FLOAT_EQ(100.0f, hero->m_CharInfo.Gauge);
	Battle->GaugeUpdate(hero, 16);
	EXPECT_FLOAT_EQ(100.0f, hero->m_CharInfo.Gauge) << "a full gauge stands";

	hero->m_CharInfo.Gauge = 101.0f;
	hero->m_CharInfo.InWaitQueue = true;
	Battle->GaugeUpdate(hero, 16);
	EXPECT_FLOAT_EQ(101.8f, hero->m_CharInfo.Gauge) << "queued, it keeps rising";
}

TEST_F(BattleGauge, TwoFullGaugesActAThousandMillisecondsApart)
{
	Battle->SetPause(true, true);
	Queue(2);
	Queue(3);
	int frame = 0, firstAt = -1, secondAt = -1, firstBackAt = -1;
	for (; frame < 400 && secondAt < 0; ++frame)
	{
		// The first fighter's turn is played by hand: busy for 20 frames, then idle. The change
		// comes before this frame's check, so the new wait starts in the same frame.
		if (firstAt >= 0 && frame == firstAt + 20)
		{
			SetKind(2, CCharacterLogic::KIND_IDLE);
			firstBackAt = frame;
		}
		DispatchFrame(16);
		if (firstAt < 0 && !Queued(2))
		{
			firstAt = frame;
			// A fighter moving to attack counts as busy and holds the second one back until it is
			// idle again.
			SetKind(2, CCharacterLogic::KIND_MOVEBEFOREATTACK);
			ASSERT_TRUE(Queued(3)) << "one at a time";
		}
		else if (firstAt >= 0 && !Queued(3))
			secondAt = frame;
	}
	ASSERT_GE(firstAt, 0);
	ASSERT_GE(secondAt, 0);
	// Frame 0 starts the wait; 62 more frames make 992 ms and the 63rd makes 1008. The second
	// fighter follows at 63 + 20 + 63 = frame 146, well inside the bound of 400.
	EXPECT_EQ(63, firstAt) << "1000 ms after the first check (63 frames of 16 ms pass it)";
	EXPECT_EQ(firstBackAt + 63, secondAt) << "another 1000 ms after the first came back";
}

TEST_F(BattleGauge, OnlyBusyFightersBlockTheDispatch)
{
	struct Case
	{
		const char* what;
		pelune::u32 kind;
		bool dispatched;
	};
	const Case cases[] = {
		{"idle", CCharacterLogic::KIND_IDLE, true},
		{"hit", CCharacterLogic::KIND_HITTED, true},
		{"dead", CCharacterLogic::KIND_DEAD, true},
		{"out", CCharacterLogic::KIND_OUT, true},
		{"move before attack", CCharacterLogic::KIND_MOVEBEFOREATTACK, false},
		{"attack", CCharacterLogic::KIND_ATTACK, false},
		{"evade", CCharacterLogic::KIND_EVADE, false},
	};
	for (const Case& c : cases)
	{
		// A fighter that was held back is still in the list after its case, so each case begins
		// with an empty queue and an idle slot 2.
		Db->m_listWaitQueue.clear();
		SetKind(2, CCharacterLogic::KIND_IDLE);
		Queue(2);
		SetKind(0, c.kind);
		Battle->m_nDispatchPhase = 2;
		Battle->WaitQueueCheck();
		EXPECT_EQ(c.dispatched, !Queued(2)) << c.what;
		EXPECT_EQ(c.dispatched ? 0 : 2, Battle->m_nDispatchPhase) << c.what << ": phase 2 waits for quiet";
	}
}

TEST_F(BattleGauge, AParalysedFighterIsPassedOverButStaysQueued)
{
	// Slot 2 is queued in front, so slot 3 gets the turn only if the paralysed fighter is skipped.
	Queue(2);
	Queue(3);
	Slot(2)->m_CharInfo.Stat.Conditions.Conditions["Paralyze"] = true;
	Battle->m_nDispatchPhase = 2;
	Battle->WaitQueueCheck();
	EXPECT_TRUE(Queued(2));
	EXPECT_FALSE(Queued(3));

	Slot(3)->m_CharInfo.Stat.Conditions.Conditions["Paralyze"] = true;
	// Slot 2 is still in the list and would otherwise be there twice. The phase is not set again:
	// the check starts from the 0 that the dispatch left.
	Db->m_listWaitQueue.clear();
	Queue(2);
	Queue(3);
	Battle->WaitQueueCheck();
	EXPECT_EQ(0, Battle->m_nDispatchPhase) << "nobody can act: no pause starts";
	EXPECT_EQ(2u, Db->m_listWaitQueue.size());
}

TEST_F(BattleGauge, RunningAwayFromNoOpponentsIsCancelled)
{
	SetKind(2, CCharacterLogic::KIND_OUT);
	SetKind(3, CCharacterLogic::KIND_DEAD);
	Queue(0);
	Slot(0)->m_bRunAway = true;
	// Slot 1 has asked to run but is not queued; the cancel has to clear its request too, with a
	// single call to the HUD.
	Slot(1)->m_bRunAway = true;
	Battle->m_nDispatchPhase = 2;
	Battle->WaitQueueCheck();
	EXPECT_FALSE(Queued(0));
	for (int slot : {0, 1})
	{
		EXPECT_FALSE(Slot(slot)->m_bRunAway) << slot;
		EXPECT_FALSE(Slot(slot)->m_CharInfo.InWaitQueue) << slot;
		EXPECT_EQ(CCharacterLogic::KIND_IDLE, Slot(slot)->GetKind()) << slot;
	}
	EXPECT_EQ(1, UI.Count("setRunAwayVisible 0"));
}

TEST_F(BattleGauge, TheControlledMemberWaitsForItsScreenCommand)
{
	std::list<short> targets{2};
	Slot(0)->PushActionWaitListInUI(2, -1, targets);
	Queue(0);
	Battle->m_nDispatchPhase = 2;
	Battle->WaitQueueCheck();
	EXPECT_TRUE(Queued(0)) << "it stays queued until the confirm";
	EXPECT_TRUE(Slot(0)->m_bActionListPop);
	// The line reads as mode 1, an empty command list and index 0.
	EXPECT_EQ(1, UI.Count("setQueue 1 0 0"));

	UI.Calls.clear();
	Battle->m_nDispatchPhase = 2;
	Battle->WaitQueueCheck();
	EXPECT_EQ(0, UI.Count("setQueue 1 0 0")) << "no second pop while one is pending";
}

TEST_F(BattleGauge, ControlPassesToTheNextLivingMember)
{
	Battle->OnChangeCharacter();
	EXPECT_EQ(1, Db->m_nControlIndex);
	EXPECT_EQ(AI_TYPE_AUTO, Slot(0)->m_AIType);
	EXPECT_EQ(AI_TYPE_PLAYER, Slot(1)->m_AIType);
	EXPECT_EQ(1, UI.Count("setQueue 2 0 1"));

	SetKind(0, CCharacterLogic::KIND_DEAD);
	Battle->OnChangeCharacter();
	EXPECT_EQ(1, Db->m_nControlIndex) << "with every other member down the current one keeps control";
	EXPECT_EQ(AI_TYPE_PLAYER, Slot(1)->m_AIType);
}

TEST_F(BattleGauge, ATendencyChangeOfAMemberPersists)
{
	Battle->OnChangeTendency(1, 3);
	EXPECT_EQ(3, Slot(1)->m_CharInfo.Tendency);
	EXPECT_EQ(3, Db->m_mapTendency["bg_mage"]);
	Battle->OnChangeTendency(2, 4);
	EXPECT_EQ(4, Slot(2)->m_CharInfo.Tendency);
	// An opponent's change stays with the fighter; only a member's goes into the map, under its
	// record name.
	EXPECT_EQ(0u, Db->m_mapTendency.count("bg_orc"));
}

TEST_F(BattleGauge, RunAwayCancelSparesAFighterAlreadyRunning)
{
	Slot(0)->m_bRunAway = true;
	Slot(1)->m_bRunAway = true;
	SetKind(1, CCharacterLogic::KIND_RUNAWAY);
	Battle->RunAwayCancel();
	EXPECT_FALSE(Slot(0)->m_bRunAway);
	EXPECT_TRUE(Slot(1)->m_bRunAway);
	EXPECT_EQ(1, UI.Count("setRunAwayVisible 0"));
	EXPECT_EQ(1, UI.Count("setLeftButtonDisable 0"));

	UI.Calls.clear();
	// Slot 1 still has its flag, but a fighter already running does not count as a request, so the
	// HUD is left alone.
	Battle->RunAwayCancel();
	EXPECT_TRUE(UI.Calls.empty()) << "nothing to cancel";
}

TEST_F(BattleGauge, TheLivingTeamRunsAwayTogether)
{
	// Has to be read before the operator[] below, which creates a missing entry. The database
	// outlives the test, so the end either puts the old entry back or erases the new one.
	const bool hadRunAway = Db->m_mapSkillInfo.count(169) != 0;
	SSkillInfo& runAway = Db->m_mapSkillInfo[169];
	const SSkillInfo saved = runAway;
	runAway.States = {0x0C010001};
	Record("bg_cleric", 3, 100.0f, 50.0f);
	// SetUp has already begun a battle with two members; it is ended before the one with three
	// starts.
	Battle->UnInit();
	Start({"bg_hero", "bg_mage", "bg_cleric"}, {"bg_orc"});
	Battle->SetGameState(GAME_STATE_PLAY);
	SetKind(2, CCharacterLogic::KIND_DEAD);
	Slot(0)->m_bRunAway = true;
	Slot(2)->m_bRunAway = true;
	Queue(0);
	Battle->m_nDispatchPhase = 2;
	Battle->WaitQueueCheck();
	EXPECT_FALSE(Queued(0));
	EXPECT_EQ(0x0C010001u, Slot(0)->m_CurState);
	EXPECT_EQ(0x0C010001u, Slot(1)->m_CurState) << "a member who did not ask runs too";
	EXPECT_EQ(CCharacterLogic::KIND_DEAD, Slot(2)->GetKind());
	EXPECT_FALSE(Slot(2)->m_bRunAway) << "the fallen member's request is dropped";
	EXPECT_EQ(1, UI.Count("setRunAwayVisible 0")) << "hidden once, for the dropped request";
	// This is reached even after a failed check because the checks above are EXPECTs; an ASSERT
	// would return early and leave skill 169 changed for later tests.
	runAway = saved;
	if (!hadRunAway)
		Db->m_mapSkillInfo.erase(169);
}
