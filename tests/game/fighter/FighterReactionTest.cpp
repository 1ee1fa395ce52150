// States a fighter enters because of others: the flinch after a hit, the dodge, the guard,
// death and the Out state that follows it.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/CEffect.h"
#include "game/data/CResourceDic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/game/fighter/FighterTestSupport.h"

using pelune::core::vector3df;

namespace
{

// The top byte of a state is its kind, so this one shares kind 0x01 with the resting state
// 0x01010001; the byte after it tells the walk home from plain rest.
const CHARACTER_STATE kFdReactionWalkHomeBehind = 0x01020004;
const CHARACTER_STATE kFdReactionDefense = 0x05010001;
const CHARACTER_STATE kFdReactionStrike = 0x04010001;

class FighterReactionTest : public fightertest::FighterBattle
{
protected:
	// Looks for an exact, whole line among the recorded sound calls. The record grows until it is
	// cleared, so a test that checks the same sound repeatedly has to clear it in between.
	bool Heard(const std::string& line) const
	{
		for (const std::string& c : Sound.Calls)
			if (c == line)
				return true;
		return false;
	}
};

TEST_F(FighterReactionTest, FlinchEndWalksPartyMembersBackOnlyBeyondTenUnits)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// The distance is taken on the ground plane and has to exceed 10. Offset (6, -8) gives sqrt(36
	// + 64) = 10, which still rests, and a height of 50 adds nothing. The goblin rests even 200
	// units away, since the walk back is for party members.
	const struct
	{
		const char* Case;
		CCharacterLogic* Who;
		vector3df Offset;
		CHARACTER_STATE After;
	} cases[] = {
		{"party member 10.5 away", hero, vector3df(10.5f, 0.0f, 0.0f), kFdReactionWalkHomeBehind},
		{"party member 10 away", hero, vector3df(6.0f, -8.0f, 0.0f), CCharacterLogic::STATE_IDLE},
		{"party member 10 away, 50 up", hero, vector3df(0.0f, 10.0f, 50.0f), CCharacterLogic::STATE_IDLE},
		{"party member far away", hero, vector3df(0.0f, -200.0f, 0.0f), kFdReactionWalkHomeBehind},
		{"enemy far away", goblin, vector3df(0.0f, 200.0f, 0.0f), CCharacterLogic::STATE_IDLE},
	};
	for (const auto& c : cases)
	{
		// Without this the hurt sound of the previous case would satisfy the check below.
		Sound.Calls.clear();
		// Placed relative to the stage location, so a case does not depend on where the one before
		// left the fighter.
		c.Who->SetPos(c.Who->m_StageLocation + c.Offset);
		c.Who->CharStateStart(CCharacterLogic::STATE_HITTED);
		EXPECT_TRUE(Heard("file sfx_atk_hurt.wav")) << c.Case;
		// Ends the flinch directly, without waiting for its clip to play out.
		c.Who->CharStateEnd(c.Who->m_CurState);
		EXPECT_EQ(c.After, c.Who->m_CurState) << c.Case;
	}
}

TEST_F(FighterReactionTest, WalkBackFromJustBeyondTenUnitsEndsResting)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	hero->m_bRecognized = false;
	hero->SetPos(hero->m_StageLocation + vector3df(10.5f, 0.0f, 0.0f));
	hero->CharStateStart(CCharacterLogic::STATE_HITTED);
	hero->CharStateEnd(hero->m_CurState);
	ASSERT_EQ(kFdReactionWalkHomeBehind, hero->m_CurState);
	// The walk cannot start inside the walking threshold: it must not start over and over.
	int walks = 0;
	// Twenty frames of 33 ms, 660 ms in all, give an endless restart of the walk enough time to
	// show up.
	for (int frame = 0; frame < 20; ++frame)
	{
		Step(33);
		// This counts frames that finish in the walk, so a walk begun again on every frame would
		// count close to twenty.
		if (CCharacterLogic::StateKindStep(hero->m_CurState) == CCharacterLogic::STATE_WALK_HOME)
			++walks;
	}
	EXPECT_LE(walks, 1);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	// Height is left out, as in the rule that starts the walk. Anywhere within 10 units is good
	// enough; the fighter need not stand exactly on its stage location.
	const vector3df away = hero->m_vPos - hero->m_StageLocation;
	EXPECT_LE(std::sqrt(away.X * away.X + away.Y * away.Y), 10.0f);
}

TEST_F(FighterReactionTest, DodgeRestsAndGuardLetsTheQueueGoOn)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// The front of the queue stands for the state being run. If the dodge advanced the queue, the
	// strike behind it would start and one entry would be gone.
	hero->m_CharacterStateQueue = {CCharacterLogic::STATE_EVADE, kFdReactionStrike};
	hero->CharStateStart(CCharacterLogic::STATE_EVADE);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState) << "a dodge does not advance the queue";
	EXPECT_EQ(2u, hero->m_CharacterStateQueue.size());

	hero->m_CharacterStateQueue = {kFdReactionDefense, kFdReactionStrike};
	// Index 1 is the goblin, the target of the strike that follows the guard.
	hero->m_TargetList = {1};
	hero->CharStateStart(kFdReactionDefense);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdReactionStrike, hero->m_CurState);
}

TEST_F(FighterReactionTest, DeathEndsAilmentsKeepsImmunitiesAndDropsEveryPlan)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// A reference into the fighter's live record, so the checks after the death see what the death
	// changed.
	GameCommon::DeBuff& conditions = hero->m_CharInfo.Stat.Conditions;
	conditions.Conditions["Poison"] = true;
	conditions.Conditions["Silence"] = true;
	conditions.Conditions["counter"] = true;
	conditions.Immunities["Sleep"] = true;
	// Poison is both active and resisted here, which shows that ending the ailment does not take
	// away the immunity of the same name.
	conditions.Immunities["Poison"] = true;
	// Each list that death has to empty is given an entry first; otherwise the checks for empty
	// lists below would prove nothing.
	hero->m_CharacterStateQueue = {kFdReactionStrike};
	hero->m_WaitCharacterStateQueue = {kFdReactionStrike};
	hero->m_CurrentSkillUseList.emplace_back();
	hero->m_WaitSkillUseList.emplace_back();
	hero->AddToWaitCharacterQueue();
	// The mark and the entry in the manager's queue belong together. A mark left behind would keep
	// the fighter from being queued again.
	hero->m_CharInfo.InWaitQueue = true;

	hero->CharStateStart(CCharacterLogic::STATE_DEAD);
	for (const char* name : {"Poison", "Silence", "counter"})
		EXPECT_FALSE(conditions.IsDeBuffEnable(name)) << name;
	EXPECT_TRUE(conditions.IsImmune("Sleep"));
	EXPECT_TRUE(conditions.IsImmune("Poison"));
	EXPECT_TRUE(Heard("file sfx_atk_death.wav"));
	EXPECT_TRUE(hero->m_CharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_WaitCharacterStateQueue.empty());
	EXPECT_TRUE(hero->m_CurrentSkillUseList.empty());
	EXPECT_TRUE(hero->m_WaitSkillUseList.empty());
	EXPECT_TRUE(CCharacterManager::GetInstance()->m_listWaitQueue.empty());
	EXPECT_FALSE(hero->m_CharInfo.InWaitQueue);
}

TEST_F(FighterReactionTest, BlobShadowHidesAtDeathAndShowsAtRestWhileSwitchedOn)
{
	// The entry is registered before the fighter is added, because the shadow must already exist
	// when AddFighter() returns.
	_CResourceElement shadow;
	shadow.name = "shadow";
	shadow.firstFile = shadow.secondFile = Model("fighter_aura");
	CResourceDic::GetInstance()->AddResource(shadow);
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	ASSERT_TRUE(hero->m_Shadow && hero->m_Shadow->GetMeshNode());
	pelune::scene::ISceneNode* node = hero->m_Shadow->GetMeshNode();

	Game.Shadows = false;
	hero->CharStateStart(CCharacterLogic::STATE_DEAD);
	EXPECT_TRUE(node->isVisible()) << "switch off: left alone";
	Game.Shadows = true;
	// Starting the dead state while already dead runs its entry steps again, so the switch is the
	// one thing that differs between the two checks.
	hero->CharStateStart(CCharacterLogic::STATE_DEAD);
	EXPECT_FALSE(node->isVisible());
	hero->CharStateStart(CCharacterLogic::STATE_IDLE);
	EXPECT_TRUE(node->isVisible());
}

TEST_F(FighterReactionTest, RunAwayRequestGoesToTheFirstStandingMate)
{
	CCharacterLogic* a = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* b = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* c = AddFighter(TEAM_PLAYER, 2, "fa_hero");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// The mate in slot 1 is out before the request is handed on, so the search must pass over it
	// and reach slot 2.
	b->CharStateStart(CCharacterLogic::STATE_OUT);
	a->m_bRunAway = true;
	a->CharStateStart(CCharacterLogic::STATE_DEAD);
	EXPECT_FALSE(a->m_bRunAway);
	EXPECT_FALSE(b->m_bRunAway) << "a fallen mate takes nothing";
	EXPECT_TRUE(c->m_bRunAway);

	// With nobody left standing the request is dropped.
	c->m_bRunAway = false;
	c->CharStateStart(CCharacterLogic::STATE_OUT);
	// Puts the fighter back at rest, so that the second death starts as the first did, now with
	// both mates out.
	a->CharStateStart(CCharacterLogic::STATE_IDLE);
	a->m_bRunAway = true;
	a->CharStateStart(CCharacterLogic::STATE_DEAD);
	for (CCharacterLogic* f : {a, b, c})
		EXPECT_FALSE(f->m_bRunAway);
}

TEST_F(FighterReactionTest, ControlPassesOnlyDuringPlayAndToALivingMember)
{
	const struct
	{
		const char* Case;
		GAME_STATE Flow;
		bool OthersFallen;
		bool Passes;
	} cases[] = {
		{"play, two members left", GAME_STATE_PLAY, false, true},
		{"ceremony, two members left", GAME_STATE_CEREMONY, false, false},
		{"play, nobody left", GAME_STATE_PLAY, true, false},
	};
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* a = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* b = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* d = AddFighter(TEAM_PLAYER, 2, "fa_hero");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	for (const auto& c : cases)
	{
		// The rows share three fighters, so each row first puts them all at rest and gives control
		// back to the first.
		for (CCharacterLogic* f : {a, b, d})
		{
			f->CharStateStart(CCharacterLogic::STATE_IDLE);
			f->m_AIType = f == a ? AI_TYPE_PLAYER : AI_TYPE_AUTO;
			// The mates start with the queued mark set. Passing control must clear it on the new
			// member, and a refused pass must leave it on both.
			f->m_CharInfo.InWaitQueue = f != a;
		}
		if (c.OthersFallen)
		{
			b->CharStateStart(CCharacterLogic::STATE_OUT);
			d->CharStateStart(CCharacterLogic::STATE_OUT);
		}
		db->m_nControlIndex = 0;
		Battle->m_eGameState = c.Flow;

		a->CharStateStart(CCharacterLogic::STATE_DEAD);
		if (c.Passes)
		{
			// Index 0 is the dying member. Which of the two mates takes over is left open; it only
			// has to be one that stands.
			ASSERT_NE(0, db->m_nControlIndex) << c.Case;
			CCharacterLogic* now = Slot(db->m_nControlIndex);
			ASSERT_NE(nullptr, now) << c.Case;
			EXPECT_FALSE(now->IsFallen()) << c.Case;
			EXPECT_FALSE(now->m_CharInfo.InWaitQueue) << c.Case << ": the new member may queue at once";
		}
		else
		{
			EXPECT_EQ(0, db->m_nControlIndex) << c.Case;
			EXPECT_TRUE(b->m_CharInfo.InWaitQueue) << c.Case;
			EXPECT_TRUE(d->m_CharInfo.InWaitQueue) << c.Case;
		}
	}
	Battle->m_eGameState = GAME_STATE_PLAY;
}

TEST_F(FighterReactionTest, OutFollowsOneSecondOnTheDeadStateClock)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->CharStateStart(CCharacterLogic::STATE_DEAD);
	// A start already reserved before the end of the death, which that end must throw away.
	hero->m_ReserveStateList.push_back({CCharacterLogic::STATE_IDLE, 50});
	// One second is added to this clock value, so Out is reserved for 700 + 1000 = 1700.
	hero->m_StateTime = 700;
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::KIND_DEAD, hero->GetKind()) << "the death end does not advance";
	ASSERT_EQ(1u, hero->m_ReserveStateList.size()) << "only the Out start is kept";
	EXPECT_EQ(CCharacterLogic::STATE_OUT_TIMED, hero->m_ReserveStateList.front().State);
	EXPECT_EQ(1700u, hero->m_ReserveStateList.front().Time);

	// A second end (the death clip loops) adds no second Out.
	hero->CharStateEnd(hero->m_CurState);
	ASSERT_EQ(1u, hero->m_ReserveStateList.size());

	// Big frames: the state clock, not the wall clock, decides. The start is due once the
	// clock has passed 1700 ms when a frame begins: 700, 950, 1200, 1450, 1700, then 1950.
	int frames = 0;
	// The limit of 20 frames stops the loop if Out never starts.
	while (hero->m_CurState != CCharacterLogic::STATE_OUT_TIMED && frames < 20)
	{
		Step(250);
		++frames;
		// The fifth frame begins with the clock at exactly 1700, which does not count as passed,
		// so the fighter is still dead after it.
		if (frames == 5)
		{
			EXPECT_EQ(CCharacterLogic::KIND_DEAD, hero->GetKind()) << "at " << hero->m_StateTime;
		}
	}
	EXPECT_EQ(CCharacterLogic::STATE_OUT_TIMED, hero->m_CurState);
	EXPECT_EQ(6, frames);
	EXPECT_TRUE(hero->m_ReserveStateList.empty());
}

} // namespace
