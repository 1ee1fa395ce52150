#include <limits>

#include "tests/game/battle/BattleManagerFixture.h"

namespace
{

// SetUp records the fighters by name, and Start then picks its two sides from those names.
class BattleFlow : public battletest::BattleManagerFixture
{
protected:
	void SetUp() override
	{
		battletest::BattleManagerFixture::SetUp();
		Record("bf_hero", 1);
		Record("bf_mage", 2);
		Record("bf_orc", 50);
		Record("bf_wolf", 51);
	}

	//! A two-against-two battle moved straight into play.
	void Play()
	{
		// Hero and mage get slots 0 and 1, orc and wolf slots 2 and 3. The slot numbers in the
		// tests rely on this order.
		Start({"bf_hero", "bf_mage"}, {"bf_orc", "bf_wolf"});
		Battle->SetGameState(GAME_STATE_PLAY);
	}

	// The kind sits in the top 8 bits of the state and the lower 24 get a fixed filler, so kind
	// 0x0E becomes 0x0E010001. The state is written directly, without going through a fighter's
	// own state change.
	void SetKind(int slot, pelune::u32 kind) { Slot(slot)->m_CurState = (kind << 24) | 0x010001u; }

	//! The frame count until the state first differs from the given one.
	int FramesUntilLeaving(GAME_STATE state, unsigned ms)
	{
		int frames = 0;
		// The frame that causes the change is counted too. The cap keeps a battle that never
		// leaves the state from hanging the run; the count of 100000 then fails the caller's
		// check.
		while (Battle->m_eGameState == state && frames < 100000)
		{
			Battle->Update(ms);
			++frames;
		}
		return frames;
	}
};

} // namespace

TEST_F(BattleFlow, PreparationLastsUntilTheTimerPasses3000)
{
	Start({"bf_hero"}, {"bf_orc"});
	EXPECT_EQ(GAME_STATE_PREPARATION, Battle->m_eGameState);
	// 187 frames of 16 ms make 2992, and the next one makes 3008. The 8 ms beyond 3000 are not
	// carried over: the cut scene starts at 0.
	Step(16, 187);
	EXPECT_EQ(GAME_STATE_PREPARATION, Battle->m_eGameState);
	EXPECT_EQ(2992u, Battle->m_nStateTime);
	Step(16, 1);
	EXPECT_EQ(GAME_STATE_CUTSCENE, Battle->m_eGameState) << "frame 188 passes 3000";
	EXPECT_EQ(0u, Battle->m_nStateTime);

	// 5 ms frames: the cut scene sees 5, 10 and leaves at 15; so does the ready state.
	EXPECT_EQ(3, FramesUntilLeaving(GAME_STATE_CUTSCENE, 5));
	EXPECT_EQ(GAME_STATE_READY, Battle->m_eGameState);
	EXPECT_EQ(3, FramesUntilLeaving(GAME_STATE_READY, 5));
	EXPECT_EQ(GAME_STATE_PLAY, Battle->m_eGameState);
	EXPECT_EQ(1, static_cast<int>(Battle->m_nSelectMode));
}

TEST_F(BattleFlow, TheTimeScaleStretchesThePreparation)
{
	Start({"bf_hero"}, {"bf_orc"});
	Battle->m_fTimeScale = 0.5f;
	// Frame 375 lands on exactly 3000 and the battle stays, so the limit has to be passed, not
	// just reached.
	EXPECT_EQ(376, FramesUntilLeaving(GAME_STATE_PREPARATION, 16)) << "8 ms a frame: 3000 is passed at 3008";
}

TEST_F(BattleFlow, SmallGameSpeedsCarryTheFractionFromFrameToFrame)
{
	const struct
	{
		float Scale;
		unsigned Ms;
		int Frames;
		unsigned Expected;
	} cases[] = {{0.05f, 16, 1000, 800}, {0.01f, 16, 1000, 160}, {0.3f, 1, 1000, 300}, {0.5f, 16, 100, 800}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Scale);
		Play();
		Battle->m_fTimeScale = c.Scale;
		const unsigned before = Battle->m_nPlayTime;
		Step(c.Ms, c.Frames);
		const unsigned played = Battle->m_nPlayTime - before;
		// One millisecond of slack covers a fraction still waiting to be played and float
		// rounding.
		EXPECT_NEAR(double(c.Expected), double(played), 1.0) << "no frame's fraction is lost";
		Battle->UnInit();
	}
}

TEST_F(BattleFlow, AFrameAtAnInfiniteOrHugeSpeedNeitherFreezesNorFloodsTheBattle)
{
	// At 1.3e7 one 16 ms frame would be worth 208 million ms. Infinity and NaN have no usable
	// length at all.
	for (float speed : {std::numeric_limits<float>::infinity(), 1.3e7f, std::numeric_limits<float>::quiet_NaN()})
	{
		SCOPED_TRACE(speed);
		Play();
		Battle->m_fTimeScale = speed;
		unsigned before = Battle->m_nPlayTime;
		Step(16, 1);
		EXPECT_LE(Battle->m_nPlayTime - before, 1000u) << "one frame plays at most a second";
		Battle->m_fTimeScale = 1.0f;
		before = Battle->m_nPlayTime;
		// Exactly 160 ms also proves that the odd frame left nothing behind in the carried
		// fraction, where a NaN or a huge rest would spoil later frames.
		Step(16, 10);
		EXPECT_EQ(160u, Battle->m_nPlayTime - before) << "speed 1 afterwards plays 16 ms a frame";
		Battle->UnInit();
	}
}

TEST_F(BattleFlow, PauseHoldsTheFlowButNotTheDispatchPause)
{
	Play();
	Battle->m_nDispatchPhase = 1;
	Battle->m_fDispatchDelay = 1000.0f;
	Battle->SetPause(true, true);
	const int physics = Game.PhysicsSteps;
	// 63 frames of 16 ms are 1008 ms, just enough to pass the dispatch delay of 1000 and reach
	// phase 2, while state time, play time and physics stand still.
	Step(16, 63);
	EXPECT_EQ(0u, Battle->m_nStateTime);
	EXPECT_EQ(0u, Battle->m_nPlayTime);
	EXPECT_EQ(physics, Game.PhysicsSteps);
	EXPECT_EQ(2, Battle->m_nDispatchPhase);
	Battle->SetPause(false, true);
	// The paused second is not made up afterwards: one frame adds 16 ms and one physics step.
	Step(16, 1);
	EXPECT_EQ(16u, Battle->m_nPlayTime);
	EXPECT_EQ(physics + 1, Game.PhysicsSteps);
}

TEST_F(BattleFlow, PopupTimersSwitchOffAfterASecond)
{
	Play();
	// 990 plus 16 is 1006 and passes the second, so timer 3 goes off and returns to 0. Timer 4
	// merely ages, and timer 5, never switched on, stays off.
	UI.setPopupTimer(3, true, 990);
	UI.setPopupTimer(4, true, 0);
	Step(16, 1);
	EXPECT_FALSE(UI.TimerOn[3]);
	EXPECT_EQ(0, UI.Timer[3]);
	EXPECT_TRUE(UI.TimerOn[4]);
	EXPECT_EQ(16, UI.Timer[4]);
	EXPECT_FALSE(UI.TimerOn[5]);
}

TEST_F(BattleFlow, OnlyFightersOutEndTheBattle)
{
	Play();
	SetKind(2, CCharacterLogic::KIND_DEAD);
	SetKind(3, CCharacterLogic::KIND_OUT);
	Battle->GamePlayUpdate(16);
	EXPECT_EQ(GAME_STATE_PLAY, Battle->m_eGameState) << "a dead enemy still counts";

	SetKind(2, CCharacterLogic::KIND_OUT);
	SetKind(0, CCharacterLogic::KIND_LIMITBREAK);
	Battle->GamePlayUpdate(16);
	EXPECT_EQ(GAME_STATE_PLAY, Battle->m_eGameState) << "a limit break delays the win";

	SetKind(0, CCharacterLogic::KIND_IDLE);
	// Emptied so that the comparison below sees only the end music, and in order: the battle music
	// stops before the win tune starts.
	Sound.Calls.clear();
	Battle->GamePlayUpdate(16);
	EXPECT_EQ(GAME_STATE_CEREMONY, Battle->m_eGameState);
	EXPECT_EQ(0, Battle->m_nOutcome);
	EXPECT_EQ(CCharacterLogic::STATE_CEREMONY, Slot(0)->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_CEREMONY, Slot(1)->m_CurState);
	EXPECT_EQ((std::vector<std::string>{"StopMusic", "PlayMusic Bgm_BattleWin once"}), Sound.Calls);
	EXPECT_EQ(1, UI.Count("SetEndScreen"));
}

TEST_F(BattleFlow, ALostBattlePlaysTheLoseMusicAndLeavesNextFrame)
{
	Play();
	SetKind(0, CCharacterLogic::KIND_OUT);
	SetKind(1, CCharacterLogic::KIND_OUT);
	Sound.Calls.clear();
	Battle->GamePlayUpdate(16);
	EXPECT_EQ(GAME_STATE_GAMEOVER, Battle->m_eGameState);
	EXPECT_EQ(1, Battle->m_nOutcome);
	EXPECT_FALSE(Battle->m_bUIActive);
	EXPECT_EQ((std::vector<std::string>{"StopMusic", "PlayMusic Bgm_BattleLose once"}), Sound.Calls);
	EXPECT_EQ(1, UI.Count("removeSenseUI 5"));
	EXPECT_EQ(1, UI.Count("SetBattleScreenProcess 0"));
	Step(16, 1);
	EXPECT_EQ(GAME_STATE_LEAVE, Battle->m_eGameState);
	// More frames after leaving must not bring up the end screen again.
	Step(16, 5);
	EXPECT_EQ(1, UI.Count("SetEndScreen")) << "once per battle";
}

// Fixes which side is checked first: with all four out, the enemies' defeat decides and the
// outcome is 0, not 1.
TEST_F(BattleFlow, BothSidesOutInOneFrameIsAWin)
{
	Play();
	for (int slot = 0; slot < 4; ++slot)
		SetKind(slot, CCharacterLogic::KIND_OUT);
	Battle->GamePlayUpdate(16);
	EXPECT_EQ(GAME_STATE_CEREMONY, Battle->m_eGameState);
	EXPECT_EQ(0, Battle->m_nOutcome);
}

TEST_F(BattleFlow, TheWinButtonPutsEveryEnemyOut)
{
	Play();
	// A state with its own low bits shows that only the top byte is replaced: 0x0B020003 becomes
	// 0x0E020003. The battle ends within the call, with no frame stepped.
	Slot(2)->m_CurState = 0x0B020003;
	Battle->SetBattleWin();
	EXPECT_EQ(0x0E020003u, Slot(2)->m_CurState);
	EXPECT_EQ(CCharacterLogic::KIND_OUT, Slot(3)->GetKind());
	EXPECT_EQ(GAME_STATE_CEREMONY, Battle->m_eGameState);
}

TEST_F(BattleFlow, PlayStartFillsTheScreenAndHandsControlOnFromAFallenMember)
{
	Start({"bf_hero", "bf_mage"}, {"bf_orc"});
	// The screen takes whole numbers and the gauge is cut, not rounded: 42.9 shows as 42.
	Slot(0)->m_CharInfo.Gauge = 42.9f;
	Slot(1)->m_CharInfo.Stat.HP = 77.0f;
	Slot(1)->m_CharInfo.Tendency = 2;
	Battle->SetGameState(GAME_STATE_PLAY);
	EXPECT_EQ(1, UI.Count("SetFirstScreen 42 0"));
	EXPECT_EQ(1, UI.Count("HP 1 77/100"));
	EXPECT_EQ(1, UI.Count("MP 1 50/50"));
	EXPECT_EQ(1, UI.Count("setAIType 1 2"));
	EXPECT_EQ(0, Db->m_nControlIndex);
	Battle->UnInit();

	Start({"bf_hero", "bf_mage"}, {"bf_orc"});
	// The controlled member is down before play begins, so control passes to slot 1, and the two
	// swap AI types: the new one becomes the player's and the old one automatic.
	SetKind(0, CCharacterLogic::KIND_DEAD);
	Battle->SetGameState(GAME_STATE_PLAY);
	EXPECT_EQ(1, Db->m_nControlIndex);
	EXPECT_EQ(AI_TYPE_PLAYER, Slot(1)->m_AIType);
	EXPECT_EQ(AI_TYPE_AUTO, Slot(0)->m_AIType);
}

TEST_F(BattleFlow, ASneakAttackStartsWithAFullGauge)
{
	Start({"bf_hero"}, {"bf_orc"});
	// The condition has to be set before play starts, because the gauge is filled on entering that
	// state. The fighter without it stays at 0.
	Slot(1)->m_CharInfo.Stat.Conditions.Conditions["sneak attack"] = true;
	Battle->SetGameState(GAME_STATE_PLAY);
	EXPECT_FLOAT_EQ(100.0f, Slot(1)->m_CharInfo.Gauge);
	EXPECT_FLOAT_EQ(0.0f, Slot(0)->m_CharInfo.Gauge);
}

TEST_F(BattleFlow, EnemiesFirstQueueTheirNotice)
{
	Start({"bf_hero"}, {"bf_orc"}, GameCommon::ENCOUNT_ENEMY_FIRST);
	ASSERT_EQ(1u, Battle->m_dequeMessage.size());
	EXPECT_EQ(3000, Battle->m_dequeMessage.front().nTime);
	Battle->UnInit();
	// Emptied by hand so that the last check depends only on what the second Start queues.
	Battle->m_dequeMessage.clear();
	Start({"bf_hero"}, {"bf_orc"});
	EXPECT_TRUE(Battle->m_dequeMessage.empty());
}

TEST_F(BattleFlow, TheBattleCameraNeverSinksBelowTheControlledMember)
{
	Play();
	ASSERT_EQ(&Game.BattleCamera, Game.Current);
	// The camera starts at height 100 with the member at 350, so it has to be lifted. The limit
	// works upwards only: when the member drops to 20, the camera keeps its 350.
	Game.BattleCamera.SetPos(pelune::core::vector3df(0.0f, -1500.0f, 100.0f));
	Slot(0)->m_vPos.Z = 350.0f;
	Battle->SetPause(true, true);
	Step(16, 1);
	EXPECT_FLOAT_EQ(350.0f, Game.BattleCamera.GetPos().Z) << "also while paused";
	Slot(0)->m_vPos.Z = 20.0f;
	Step(16, 1);
	EXPECT_FLOAT_EQ(350.0f, Game.BattleCamera.GetPos().Z) << "a lower member leaves it";
}
