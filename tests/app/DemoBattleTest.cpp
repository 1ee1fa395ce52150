// The demo's first battle as the game runs it (null driver, the build's content): a new game,
// the leader walked into the wolves, and then every frame through the application's own update
// at 16 ms, with taps at screen points as a person gives them. The person reads the tutorial
// popup before tapping its OK, taps Attack only when the gauge shows full and then a wolf's
// body, and pauses between taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state/CTutorialManager.h"
#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "core/IDevice.h"
#include "core/os.h"
#include "core/rect.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Tutorial.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

//! What a frame of the battle shows of one fighter.
struct DemoFighterLook
{
	float Hp;
	float Gauge;
	CHARACTER_STATE State;
	bool operator==(const DemoFighterLook& o) const { return Hp == o.Hp && Gauge == o.Gauge && State == o.State; }
};

class DemoBattle : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("demo_battle"));
		ASSERT_EQ(1, Db->m_nPartyNum) << "Zadozod alone";
		ASSERT_EQ(2, Db->m_nEnemyNum) << "against two wolves";
	}

	std::vector<DemoFighterLook> look() const
	{
		std::vector<DemoFighterLook> all;
		for (int slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(static_cast<s16>(slot)))
				all.push_back({f->m_CharInfo.Stat.HP, f->m_CharInfo.Gauge, f->m_CurState});
		return all;
	}
	//! Attack, a short pause, then a tap on the wolf's body.
	void attack(const CCharacterLogic* wolf)
	{
		tap(AttackX, AttackY);
		frame(Second / 4);
		const core::position2d<s32> at = bodyOnScreen(wolf);
		tap(at.X, at.Y);
	}

	//! The person: each time the gauge shows full and nothing is queued, Attack and a wolf,
	//! then a pause; until the battle leaves play or the time runs out.
	void playAsAPerson(int seconds)
	{
		int pause = 0;
		for (int f = 0; f < seconds * Second && inPlay(); ++f)
		{
			if (pause > 0)
				--pause;
			else if (gaugeFull() && Hero->IsEmptyActionWaitListInUI() && !Hero->IsFallen())
				if (CCharacterLogic* wolf = standingWolf())
				{
					attack(wolf);
					++Taps;
					pause = Second;
				}
			frame();
		}
	}

	//! The battle as a person plays it for seconds after its popup: each frame, every
	//! fighter's HP, gauge and state and where the camera stands.
	std::vector<float> playedTrace(int seconds)
	{
		std::vector<float> trace;
		waitForPopup();
		closePopup();
		int pause = 0;
		for (int f = 0; f < seconds * Second && inPlay(); ++f)
		{
			if (pause > 0)
				--pause;
			else if (gaugeFull() && Hero->IsEmptyActionWaitListInUI())
				if (CCharacterLogic* wolf = standingWolf())
				{
					attack(wolf);
					pause = Second;
				}
			frame();
			for (const DemoFighterLook& f : look())
				trace.insert(trace.end(), {f.Hp, f.Gauge, static_cast<float>(f.State)});
			const core::vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			trace.insert(trace.end(), {eye.X, eye.Y, eye.Z});
		}
		return trace;
	}

	int Taps = 0;
};

} // namespace

TEST_F(DemoBattle, OneSeedPlaysTheSameBattleHitForHitAndAnotherSeedAnother)
{
	const std::vector<float> first = playedTrace(30);
	ASSERT_FALSE(HasFatalFailure());
	TearDown();
	SetUp();
	const std::vector<float> again = playedTrace(30);
	ASSERT_FALSE(HasFatalFailure());
	TearDown();
	// Seed 9 picks the camera's other angle, which frames from another eye from the start (seed
	// 8's angle frames to seed 7's view), and its dice turn a blow otherwise after some 23 seconds.
	Seed = DefaultSeed + 2;
	SetUp();
	const std::vector<float> other = playedTrace(30);
	ASSERT_FALSE(HasFatalFailure());
	ASSERT_FALSE(first.empty());
	EXPECT_TRUE(first == again) << "the same seed, the same taps at the same frames";
	EXPECT_FALSE(first == other) << "another seed";
}

TEST_F(DemoBattle, TheTutorialPopupHoldsTheBattleUntilItIsClosed)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	const std::vector<DemoFighterLook> before = look();
	const unsigned stateTime = Battle->m_nStateTime;
	const GAME_STATE state = Battle->GetGameState();
	frame(5 * Second);
	ASSERT_TRUE(popupShown());
	EXPECT_TRUE(before == look()) << "HP, gauges and states stand still while the popup is read";
	EXPECT_EQ(stateTime, Battle->m_nStateTime);
	EXPECT_EQ(state, Battle->GetGameState());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	EXPECT_FALSE(Battle->m_bPaused);
	const std::vector<DemoFighterLook> playing = look();
	frame(2 * Second);
	EXPECT_FALSE(playing == look()) << "closed, the battle goes on";
}

TEST_F(DemoBattle, APersonTappingAttackWhenTheGaugeIsFullWinsWithHPToSpare)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	frame(3 * Second);
	ASSERT_NO_FATAL_FAILURE(closePopup());
	playAsAPerson(180);
	EXPECT_GT(Taps, 0);
	EXPECT_NE(GAME_STATE_PLAY, Battle->GetGameState()) << "the battle ended within three minutes";
	EXPECT_EQ(0, Battle->m_nOutcome) << "won";
	EXPECT_GE(Hero->m_CharInfo.Stat.HP, 0.25f * Hero->m_CharInfo.Stat.MaxHP)
		<< "with HP to spare, after " << Taps << " attacks";
}

TEST_F(DemoBattle, APersonWhoDoesNothingLoses)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	frame(3 * Second);
	ASSERT_NO_FATAL_FAILURE(closePopup());
	for (int f = 0; f < 180 * Second && inPlay(); ++f)
		frame();
	EXPECT_NE(GAME_STATE_PLAY, Battle->GetGameState());
	EXPECT_EQ(1, Battle->m_nOutcome) << "lost";
}

TEST_F(DemoBattle, QueuedAttacksOnAFallenWolfGoToTheOtherAndTheLeaderKeepsActing)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	CCharacterLogic* first = Db->GetCharacterLogic(0, TEAM_ENEMY);
	CCharacterLogic* second = Db->GetCharacterLogic(1, TEAM_ENEMY);
	ASSERT_TRUE(first && second);
	// Three attacks queued on the first wolf, which the first of them fells.
	first->m_CharInfo.Stat.HP = 1.0f;
	for (int i = 0; i < 3; ++i)
	{
		attack(first);
		frame(Second / 4);
	}
	ASSERT_EQ(3u, Hero->GetActionListInUI().size());
	const float secondHp = second->m_CharInfo.Stat.HP;
	for (int f = 0; f < 60 * Second && inPlay() && second->m_CharInfo.Stat.HP == secondHp; ++f)
		frame();
	EXPECT_TRUE(first->IsFallen());
	EXPECT_LT(second->m_CharInfo.Stat.HP, secondHp) << "a queued attack took the standing wolf";
	// The queue empties: every full gauge with a command acts.
	for (int f = 0; f < 60 * Second && inPlay() && !Hero->IsEmptyActionWaitListInUI(); ++f)
		frame();
	EXPECT_TRUE(Hero->IsEmptyActionWaitListInUI() || !inPlay());
}

TEST_F(DemoBattle, ATapOnAUsableSkillEntryChoosesItAndTheLeaderUsesIt)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	// The HUD's panels come up with the play; the limit gauge filled as strikes fill it.
	frame(3 * Second);
	Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
	for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
		frame();
	ASSERT_TRUE(gaugeFull());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 4);
	const SSkillInfo& chosen = Db->m_mapSkillInfo[Battle->m_nPendingSkill];
	EXPECT_EQ("Kestrel Dive", chosen.Name) << "the entry's skill is chosen";
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	bool film = false;
	for (int f = 0; f < 10 * Second && inPlay() && !film; ++f)
	{
		film = Hero->GetKind() == CCharacterLogic::KIND_LIMITBREAK;
		frame();
	}
	EXPECT_TRUE(film) << "the leader plays the skill";
}

TEST_F(DemoBattle, AnEscapeThatStartsNobodyRunningIsCalledOffAndTheQueuedAttackIsCarriedOut)
{
	// A tap on Escape, as a tap on a wolf drawn behind the button gives: the demo's skills
	// hold no escape, so nobody can start running.
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	attack(wolf);
	tap(EscapeX, EscapeY);
	ASSERT_TRUE(Hero->m_bRunAway);
	const float hp = wolf->m_CharInfo.Stat.HP;
	for (int f = 0; f < 30 * Second && inPlay() && wolf->m_CharInfo.Stat.HP == hp; ++f)
		frame();
	EXPECT_LT(wolf->m_CharInfo.Stat.HP, hp) << "the full gauge carried out the queued attack";
	EXPECT_FALSE(Hero->m_bRunAway);
	EXPECT_TRUE(Hero->IsEmptyActionWaitListInUI());
}

TEST_F(DemoBattle, EveryFighterStandsOnTheGroundOverItsShadow)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	frame(Second);
	for (int slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
	{
		SCOPED_TRACE(slot);
		const CCharacterLogic* f = Db->GetCharacterLogic(static_cast<s16>(slot));
		ASSERT_TRUE(f && f->m_Shadow && f->m_Shadow->GetMeshNode());
		const core::vector3df feet = f->GetMeshNode()->getAbsolutePosition();
		const core::vector3df shadow = f->m_Shadow->GetMeshNode()->getAbsolutePosition();
		EXPECT_NEAR(f->m_StageLocation.Z, feet.Z, 10.0f) << "the model's feet on the stage's ground";
		EXPECT_NEAR(shadow.Z, feet.Z, 10.0f) << "the shadow under the feet";
		EXPECT_NEAR(shadow.X, feet.X, 1.0f);
		EXPECT_NEAR(shadow.Y, feet.Y, 1.0f);
	}
}

TEST_F(DemoBattle, TheLeadersNumbersStandOverHisHeadWhileTheWolvesStrikeHim)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	frame(Second);
	scene::CSceneCollisionManager* collision = App->getSceneMgr()->getSceneCollisionManager();
	const core::rect<s32> screen(0, 0, 1024, 600);
	const core::vector3df feet = Hero->m_vPos;
	const core::vector3df head = Hero->GetHeadPos();
	const float height = Hero->GetMeshNode()->getBoundingBox().MaxEdge.Z;
	EXPECT_GT(head.Z, feet.Z + 0.5f * height) << "the head is in the upper half of the model";
	EXPECT_LE(head.Z, feet.Z + height);
	EXPECT_NEAR(feet.X, head.X, 40.0f);
	EXPECT_NEAR(feet.Y, head.Y, 40.0f);
	const core::position2d<s32> standing = collision->getScreenCoordinatesFrom3DPosition(head);
	EXPECT_TRUE(screen.isPointInside(standing)) << standing.X << ", " << standing.Y;

	// The wolves strike the idle leader; each blow shows its number on the screen, over his
	// feet as the same view shows them.
	float hp = Hero->m_CharInfo.Stat.HP;
	int hits = 0, unseen = 0;
	for (int f = 0; f < 90 * Second && inPlay() && hits < 4; ++f)
	{
		frame();
		if (Hero->m_CharInfo.Stat.HP == hp)
			continue;
		hp = Hero->m_CharInfo.Stat.HP;
		++hits;
		SCOPED_TRACE(hits);
		const core::vector3df at = Hero->GetHeadPos();
		if (!screen.isPointInside(collision->getScreenCoordinatesFrom3DPosition(at)))
			++unseen;
		const core::position2d<s32> number = CBuff::ToScreen(Hero->m_pApp, at);
		const core::position2d<s32> under = CBuff::ToScreen(Hero->m_pApp, Hero->m_vPos);
		EXPECT_TRUE(screen.isPointInside(number)) << number.X << ", " << number.Y;
		EXPECT_TRUE(screen.isPointInside(under)) << under.X << ", " << under.Y;
		EXPECT_LT(number.Y + 50, under.Y);
		EXPECT_NEAR(under.X, number.X, 60);
	}
	EXPECT_EQ(4, hits);
	EXPECT_EQ(0, unseen) << "a wolf's close-up keeps the leader it strikes in view";
}
