// Approach, strike and walk-back states of a fighter: retargeting, facing, items, the dead check
// after the last strike, the camera hooks of the battle scripts and the camera follow rule.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "game/actors/CBattleCamera.h"
#include "game/data/CScriptManager.h"
#include "game/data/Singleton.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"
#include "tests/game/fighter/FighterTestSupport.h"
#include "tests/support/LogCapture.h"

using pelune::core::vector3df;

namespace
{

// A melee skill runs approach, strike and walk back in this order, while a cast is a single state
// with no walking. The tests queue these values themselves instead of having the turn build the
// chain.
const CHARACTER_STATE kFdAttackApproach = 0x06010001;
const CHARACTER_STATE kFdAttackStrike = 0x04010001;
const CHARACTER_STATE kFdAttackCast = 0x04020001;
const CHARACTER_STATE kFdAttackWalkBack = 0x07010001;

class FighterAttackTest : public fightertest::FighterBattle
{
protected:
	// The cameras are locals of the tests and already destroyed when this runs, so the pointer is
	// cleared before the base class takes the battle down.
	void TearDown() override
	{
		Game.Camera = nullptr;
		fightertest::FighterBattle::TearDown();
	}

	//! Gives the fighter a running command of skill at the targets and its states, and starts
	//! the first state, as the turn does.
	static void Begin(CCharacterLogic* f, int skill, std::list<short> targets, std::deque<CHARACTER_STATE> states)
	{
		// The target list is stored twice, in the command and in the fighter, and retargeting has
		// to keep the two alike. Any earlier command is replaced.
		GameCommon::SSKILL_USE use;
		use.SkillID = skill;
		use.Caster = f->m_Index;
		use.Targets = targets;
		f->m_CurrentSkillUseList.assign(1, use);
		f->m_TargetList = targets;
		f->m_CharacterStateQueue = states;
		// Reads the front of the queue, so at least one state must be given.
		f->CharStateStart(states.front());
	}
	//! Ends states until the fighter rests (at most ten).
	static void Finish(CCharacterLogic* f)
	{
		// Each end starts the next queued state. The bound turns a chain that never comes to rest
		// into a failed check instead of an endless loop.
		for (int i = 0; i < 10 && f->GetKind() != CCharacterLogic::KIND_IDLE; ++i)
			f->CharStateEnd(f->m_CurState);
	}
	// Fetches the hook names the script has recorded by way of a Lua global. It needs the hook
	// script to be loaded; a value that is no string gives "(none)".
	static std::string HookLog()
	{
		CScriptManager* host = CScriptManager::GetInstance();
		host->CallString("shown_camera_log = CameraLogText()", nullptr, false, nullptr);
		lua_State* L = host->GetState();
		lua_getglobal(L, "shown_camera_log");
		const char* text = lua_tostring(L, -1);
		// Copied before the pop, since Lua guarantees the text only while its value is on the
		// stack.
		const std::string out = text ? text : "(none)";
		lua_pop(L, 1);
		return out;
	}
	static void ClearHookLog() { CScriptManager::GetInstance()->CallString("CameraLogClear()", nullptr, false, nullptr); }
};

namespace attacktest
{

// Compares each axis within 0.01. The text names the case, because a failure in here reports the
// same place for all callers.
void expectNear(const vector3df& expected, const vector3df& actual, const char* what)
{
	EXPECT_NEAR(expected.X, actual.X, 0.01f) << what;
	EXPECT_NEAR(expected.Y, actual.Y, 0.01f) << what;
	EXPECT_NEAR(expected.Z, actual.Z, 0.01f) << what;
}

} // namespace attacktest

TEST_F(FighterAttackTest, DeadCheckWaitsForTheLastOfThreeStrikes)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Out of HP but not yet fallen: the fall is left to the dead check, whose moment this test
	// pins down.
	goblin->m_CharInfo.Stat.HP = 0.0f;

	Begin(hero, 2, {1}, {kFdAttackStrike, kFdAttackStrike, kFdAttackStrike, kFdAttackWalkBack});
	// Ends one strike and starts the next from the queue. While another strike follows, the target
	// must stay up.
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdAttackStrike, hero->m_CurState);
	EXPECT_FALSE(goblin->IsFallen()) << "after the first strike";
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_FALSE(goblin->IsFallen()) << "after the second strike";
	// Now the walk back follows instead of a strike, so this end runs the dead check and the
	// goblin falls.
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdAttackWalkBack, hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::KIND_DEAD, goblin->GetKind()) << "after the third strike";
}

TEST_F(FighterAttackTest, CameraHooksByMomentTeamAndControl)
{
	ASSERT_TRUE(LoadBattleScript("fighter_camera_hooks.lua"));
	// Controlled matters only for members and AtControlled only for enemies. The rows show the
	// rule: an AI-driven member skips the hook before the attack or cast, and an enemy aiming at
	// another member skips the angle update and the hook after the strike or cast.
	const struct
	{
		const char* Case;
		bool Enemy;
		bool Controlled;
		bool AtControlled;
		bool Cast;
		const char* Hooks;
	} cases[] = {
		{"controlled member, melee", false, true, false, false,
		 "BeforeAttackCameraSettingPlayer,CameraAngleUpdate,AfterAttackCameraSettingPlayer,"
		 "MoveAfterAttackCameraSettingPlayer"},
		{"AI-driven member, melee", false, false, false, false,
		 "CameraAngleUpdate,AfterAttackCameraSettingPlayer,MoveAfterAttackCameraSettingPlayer"},
		{"enemy at the controlled member, melee", true, false, true, false,
		 "BeforeAttackCameraSettingEnemy,CameraAngleUpdate,AfterAttackCameraSettingEnemy,"
		 "MoveAfterAttackCameraSettingEnemy"},
		{"enemy at another member, melee", true, false, false, false,
		 "BeforeAttackCameraSettingEnemy,MoveAfterAttackCameraSettingEnemy"},
		{"controlled member, cast", false, true, false, true,
		 "CastAttackCameraSettingPlayer,CameraAngleUpdate,CastEndAttackCameraSettingPlayer"},
		{"AI-driven member, cast", false, false, false, true, "CameraAngleUpdate,CastEndAttackCameraSettingPlayer"},
		{"enemy at the controlled member, cast", true, false, true, true,
		 "CastAttackCameraSettingEnemy,CameraAngleUpdate,CastEndAttackCameraSettingEnemy"},
		{"enemy at another member, cast", true, false, false, true, "CastAttackCameraSettingEnemy"},
	};
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	for (const auto& c : cases)
	{
		CCharacterLogic* actor = c.Enemy ? goblin : (c.Controlled ? hero : mage);
		const short target = c.Enemy ? (c.AtControlled ? hero->m_Index : mage->m_Index) : goblin->m_Index;
		// Cleared before Begin(), because the first state can already call a hook.
		ClearHookLog();
		if (c.Cast)
			Begin(actor, 21, {target}, {kFdAttackCast});
		else
			Begin(actor, 2, {target}, {kFdAttackApproach, kFdAttackStrike, kFdAttackWalkBack});
		// Ends the states by hand, so the hooks are tested without animations or time.
		Finish(actor);
		EXPECT_EQ(c.Hooks, HookLog()) << c.Case;
		EXPECT_EQ(CCharacterLogic::STATE_IDLE, actor->m_CurState) << c.Case;
		// Approach and walk back move and turn the fighters; each row has to start from the stage
		// positions again.
		for (CCharacterLogic* f : {hero, mage, goblin})
		{
			f->SetPos(f->m_StageLocation);
			f->SetDir(f->m_StageDirection);
		}
	}
}

TEST_F(FighterAttackTest, MeleeSkillPlayedFrameByFrameRunsStrikesAndWalksBack)
{
	ASSERT_TRUE(LoadBattleScript("fighter_camera_hooks.lua"));
	CBattleCamera camera;
	Game.Camera = &camera;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	goblin->m_bRecognized = false;
	// Puts the goal at the origin, so a length above 1 after the first frame proves that the
	// approach has set it.
	camera.m_vDestPos = vector3df(0.0f, 0.0f, 0.0f);
	Begin(hero, 2, {1}, {kFdAttackApproach, kFdAttackStrike, kFdAttackWalkBack});
	// Begin() has already started the approach, so it is entered here; this also makes back()
	// valid in the loop.
	std::vector<CHARACTER_STATE> seen{hero->m_CurState};
	// At most 600 frames of 33 ms, just under 20 seconds, in case the fighter does not come to
	// rest.
	for (int frame = 0; frame < 600 && hero->m_CurState != CCharacterLogic::STATE_IDLE; ++frame)
	{
		Step(33);
		// Records changes only, so a state that lasts many frames appears once.
		if (seen.back() != hero->m_CurState)
			seen.push_back(hero->m_CurState);
		if (frame == 0)
		{
			EXPECT_GT(camera.m_vDestPos.getLength(), 1.0f) << "the approach steers the camera";
		}
	}
	// The walk back covers at most 90 x move speed; the rest is the idle walk home, with home
	// behind the fighter, which still faces its target.
	const std::vector<CHARACTER_STATE> expected{kFdAttackApproach, kFdAttackStrike, kFdAttackWalkBack, 0x01020004,
	                                            CCharacterLogic::STATE_IDLE};
	EXPECT_EQ(expected, seen);
	// The same hooks in the same order as for the controlled member above, this time with the
	// states ending by themselves.
	EXPECT_EQ("BeforeAttackCameraSettingPlayer,CameraAngleUpdate,AfterAttackCameraSettingPlayer,"
	          "MoveAfterAttackCameraSettingPlayer",
	          HookLog());
	const vector3df away = hero->m_vPos - hero->m_StageLocation;
	// Measured on the ground plane only; the fighter may rest up to 10 away from its stage place.
	EXPECT_LE(std::sqrt(away.X * away.X + away.Y * away.Y), 10.0f);
}

TEST_F(FighterAttackTest, FailingOrMissingHooksDoNotStopTheSkill)
{
	ASSERT_TRUE(LoadBattleScript("fighter_camera_broken.lua"));
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Both the log and the error stream are captured, and from before Begin(), since the first
	// hook runs there. The messages are then searched in the joined text.
	pelune::test::LogCapture log;
	testing::internal::CaptureStderr();
	Begin(hero, 2, {1}, {kFdAttackApproach, kFdAttackStrike, kFdAttackWalkBack});
	EXPECT_EQ(kFdAttackApproach, hero->m_CurState);
	// Each end must still reach the next state although a hook on the way fails.
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdAttackStrike, hero->m_CurState);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdAttackWalkBack, hero->m_CurState);
	hero->CharStateEnd(hero->m_CurState);
	const std::string out = log.text() + testing::internal::GetCapturedStderr();
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	// The message has to name the hook that failed, so a broken battle script can be found from
	// the log.
	EXPECT_NE(std::string::npos, out.find("-->[CameraAngleUpdate]")) << out;
	EXPECT_NE(std::string::npos, out.find("-->[AfterAttackCameraSettingPlayer]")) << out;
}

TEST_F(FighterAttackTest, SoleFallenTargetGivesWayToFirstStandingMember)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* e0 = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	CCharacterLogic* e1 = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	CCharacterLogic* e2 = AddFighter(TEAM_ENEMY, 2, "fa_goblin");
	// The hero has index 0, so targets 1 to 3 are the three enemies in the order added. Only a
	// single fallen target is replaced, by the first member of its team still standing: with 1 and
	// 2 down, target 1 becomes 3. With nobody left, or with two targets, the list stays.
	const struct
	{
		const char* Case;
		std::vector<CCharacterLogic*> Fallen;
		std::list<short> Targets;
		std::list<short> Expected;
	} cases[] = {
		{"first two fallen: the third", {e0, e1}, {1}, {3}},
		{"only the target fallen: the next one", {e0}, {1}, {2}},
		{"everybody fallen: left in place", {e0, e1, e2}, {1}, {1}},
		{"standing target: kept", {}, {2}, {2}},
		{"two targets, one fallen: never retargeted", {e0}, {1, 2}, {1, 2}},
	};
	for (const auto& c : cases)
	{
		// All enemies stand up first, as the row before may have left some of them out.
		for (CCharacterLogic* e : {e0, e1, e2})
			e->CharStateStart(CCharacterLogic::STATE_IDLE);
		for (CCharacterLogic* e : c.Fallen)
			e->CharStateStart(CCharacterLogic::STATE_OUT);
		// The approach of the row before may have moved the hero.
		hero->SetPos(hero->m_StageLocation);
		Begin(hero, 2, c.Targets, {kFdAttackApproach, kFdAttackStrike, kFdAttackWalkBack});
		// Retargeting happens at the start of the approach and has to change the command as well
		// as the fighter's own list.
		EXPECT_EQ(c.Expected, hero->m_CurrentSkillUseList.front().Targets) << c.Case;
		EXPECT_EQ(c.Expected, hero->m_TargetList) << c.Case;
	}
	// The approach heads for the new target: its distance less the reach of both bodies.
	for (CCharacterLogic* e : {e0, e1, e2})
		e->CharStateStart(CCharacterLogic::STATE_IDLE);
	e0->CharStateStart(CCharacterLogic::STATE_OUT);
	hero->SetPos(hero->m_StageLocation);
	// Target 1 is out, so the command turns to enemy 2. The planned distance must be measured to
	// that one, less 100 for the two bodies.
	Begin(hero, 2, {1}, {kFdAttackApproach, kFdAttackStrike, kFdAttackWalkBack});
	EXPECT_NEAR(e1->m_vPos.getDistanceFrom(hero->m_vPos) - 100.0f, hero->m_MovedDistance, 0.01f);
}

TEST_F(FighterAttackTest, StrikeFacesItsMainTargetUnlessAimedAtItself)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Seen from the hero at (0, -400) the goblin lies at (300, 400), a distance of 500, which
	// gives the direction (0.6, 0.8). The height of 80 must not tilt it.
	goblin->SetPos(vector3df(300.0f, 0.0f, 80.0f));
	// The middle row holds an ally first and the hero himself second: being anywhere in the list
	// is enough to keep the old direction.
	const struct
	{
		const char* Case;
		std::list<short> Targets;
		vector3df Facing;
	} cases[] = {
		{"opponent", {2}, vector3df(0.6f, 0.8f, 0.0f)},
		{"self among the targets", {1, 0}, vector3df(-1.0f, 0.0f, 0.0f)},
		{"ally", {1}, vector3df(1.0f, 0.0f, 0.0f)},
	};
	for (const auto& c : cases)
	{
		hero->SetPos(vector3df(0.0f, -400.0f, 0.0f));
		// Points away from both expected directions, so a fighter that fails to turn is noticed.
		hero->SetDir(vector3df(-1.0f, 0.0f, 0.0f));
		Slot(1)->SetPos(vector3df(100.0f, -400.0f, 0.0f));
		Begin(hero, 21, c.Targets, {kFdAttackCast});
		attacktest::expectNear(c.Facing, hero->m_vDir, c.Case);
	}
	// The approach end faces the target too, horizontally.
	hero->SetPos(vector3df(0.0f, -400.0f, 0.0f));
	hero->SetDir(vector3df(-1.0f, 0.0f, 0.0f));
	hero->m_TargetList = {2};
	hero->m_CurState = kFdAttackApproach;
	// Called directly with state and targets set by hand. It reads the fighter's target list, and
	// the facing must come out the same as at the start of a cast.
	hero->StateMoveBeforeAttackEnd();
	attacktest::expectNear(vector3df(0.6f, 0.8f, 0.0f), hero->m_vDir, "approach end");
}

TEST_F(FighterAttackTest, ItemSkillAddsTheItemStatsWithinTheNewMaximum)
{
	// The potion offers more HP than there is room for: 40 + 80 = 120, cut to 100. The tonic
	// raises the maximum to 130 first and then heals 40 + 100, cut to 130; capping before the
	// raise would leave 100.
	CItem potion;
	potion.m_nID = 10101;
	potion.m_Stat.HP = 80.0f;
	CItem tonic;
	tonic.m_nID = 10102;
	tonic.m_Stat.HP = 100.0f;
	tonic.m_Stat.MaxHP = 30;
	// The item table belongs to a singleton, so both items are taken out again at the end of the
	// test.
	Singleton<CItemManager>::GetInstance()->AddItemTable(potion);
	Singleton<CItemManager>::GetInstance()->AddItemTable(tonic);

	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	// The last row uses skill 143, one past the 142 of the tonic row: the item is named in the
	// command but must have no effect.
	const struct
	{
		const char* Case;
		int Skill;
		int Item;
		float HP;
		pelune::u32 MaxHP;
	} cases[] = {
		{"potion: capped at the maximum", 104, 10101, 100.0f, 100},
		{"tonic: the maximum rises first", 142, 10102, 130.0f, 130},
		{"no item skill: nothing", 105 + 38, 10101, 40.0f, 100},
	};
	for (const auto& c : cases)
	{
		// Both values are reset in the current stats, because the tonic row changes the maximum as
		// well.
		hero->m_CharInfo.Stat.HP = 40.0f;
		hero->m_CharInfo.Stat.MaxHP = 100;
		// Built here instead of through Begin(), which has no parameter for the item.
		GameCommon::SSKILL_USE use;
		use.SkillID = c.Skill;
		use.ItemID = c.Item;
		use.Caster = 0;
		use.Targets = {0};
		hero->m_CurrentSkillUseList.assign(1, use);
		hero->m_TargetList = {0};
		// The item takes effect as the cast starts; no state end or frame is needed.
		hero->CharStateStart(kFdAttackCast);
		EXPECT_FLOAT_EQ(c.HP, hero->m_CharInfo.Stat.HP) << c.Case;
		EXPECT_EQ(c.MaxHP, hero->m_CharInfo.Stat.MaxHP) << c.Case;
	}
	Singleton<CItemManager>::GetInstance()->RemoveItemTable(10101);
	Singleton<CItemManager>::GetInstance()->RemoveItemTable(10102);
}

TEST_F(FighterAttackTest, CastFlagSideSignPivotAndFullSynergy)
{
	CBattleCamera camera;
	Game.Camera = &camera;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");

	// The side sign follows the parity of the C library's next rand().
	for (int wanted : {1, 0})
	{
		unsigned seed = 1;
		// Looks for a seed whose first rand() has the wanted parity, as the sequence differs
		// between C libraries.
		for (;; ++seed)
		{
			std::srand(seed);
			if (std::rand() % 2 == wanted)
				break;
		}
		// The trial above used up the first number, so the same seed is set again to make the
		// battle draw it.
		std::srand(seed);
		// Zero is neither of the two signs, so a start that sets nothing fails for both parities.
		Battle->m_nRotateDir = 0;
		camera.m_vRotCenter = vector3df(0.0f, 0.0f, 0.0f);
		Begin(hero, 2, {2}, {kFdAttackStrike});
		EXPECT_EQ(wanted ? 1 : -1, Battle->m_nRotateDir) << "parity " << wanted;
		EXPECT_FALSE(hero->m_bCast) << "a skill with an approach is no cast";
		// The pivot was put at the origin before the start, so it must have been moved onto the
		// goblin by the controlled member's strike.
		attacktest::expectNear(goblin->m_vPos, camera.m_vRotCenter, "pivot on the main target");
	}

	// An AI-driven member does not move the pivot; a command without targets keeps the sign.
	camera.m_vRotCenter = vector3df(1.0f, 2.0f, 3.0f);
	Begin(mage, 21, {2}, {kFdAttackCast});
	EXPECT_TRUE(mage->m_bCast);
	attacktest::expectNear(vector3df(1.0f, 2.0f, 3.0f), camera.m_vRotCenter, "AI-driven member");
	// A value the draw cannot produce, as it gives 1 or -1; finding 7 afterwards proves that no
	// sign was drawn.
	Battle->m_nRotateDir = 7;
	Begin(mage, 21, {}, {kFdAttackCast});
	EXPECT_EQ(7, Battle->m_nRotateDir);

	// No command of its own: a cast of skill 0.
	hero->m_CurrentSkillUseList.clear();
	// Set to the opposite of what is expected, so the true below comes from the state's start.
	hero->m_bCast = false;
	hero->m_TargetList = {2};
	// Started directly, because Begin() would give the fighter a command.
	hero->CharStateStart(kFdAttackStrike);
	EXPECT_TRUE(hero->m_bCast);
	EXPECT_FALSE(hero->m_bFullSynergy);

	// Skill 100 binds the command's first target as the full-synergy partner.
	Begin(hero, 100, {1}, {kFdAttackCast});
	EXPECT_TRUE(hero->m_bFullSynergy);
	EXPECT_EQ(1, hero->m_SynergyPartner);
	// The bond is kept on both sides: the hero stores the partner's index and the partner gets a
	// flag.
	EXPECT_TRUE(mage->m_bFullSynergyPartner);
}

TEST_F(FighterAttackTest, CameraFollowsBesideTheNearerCandidate)
{
	CBattleCamera camera;
	Game.Camera = &camera;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Hero and goblin face each other along Y, 600 apart, so the expected camera points can be
	// worked out by hand.
	hero->SetPos(vector3df(0.0f, -300.0f, 0.0f));
	hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
	goblin->SetPos(vector3df(0.0f, 300.0f, 0.0f));
	goblin->SetDir(vector3df(0.0f, -1.0f, 0.0f));
	const vector3df topGoblin = goblin->GetTop(false);
	const vector3df topHero = hero->GetTop(false);
	// The look point lies at half this height; were it near zero, the checks could not tell it
	// from the ground.
	ASSERT_GT(topGoblin.Z, 1.0f);

	// Controlled member approaching: base 500 behind it, candidates 300 to either side, 175 up.
	const vector3df look(topGoblin.X, topGoblin.Y, topGoblin.Z / 2.0f);
	// The hero at y = -300 faces +Y, so 500 behind him is y = -800. Turning his direction by +90
	// degrees gives -X and puts this candidate at x = -300; the other one is its mirror image.
	const vector3df left(-300.0f, -800.0f, 175.0f);
	const vector3df right(300.0f, -800.0f, 175.0f);
	// The eye differs from the candidates only in X. At x = -100 it is 200 from the left one and
	// 400 from the right one, so left wins; at x = 0 both are 300 away and the tie goes right.
	const struct
	{
		const char* Case;
		vector3df Eye;
		vector3df Goal;
	} cases[] = {
		{"nearer to the +90 side", vector3df(-100.0f, -800.0f, 175.0f), left},
		{"nearer to the -90 side", vector3df(100.0f, -800.0f, 175.0f), right},
		{"equally far: the -90 side", vector3df(0.0f, -800.0f, 175.0f), right},
	};
	hero->m_TargetList = {2};
	hero->m_CurState = kFdAttackApproach;
	for (const auto& c : cases)
	{
		camera.SetPos(c.Eye);
		// Overwrites the goal of the row before, so an update that sets nothing cannot pass.
		camera.m_vDestPos = vector3df(9.0f, 9.0f, 9.0f);
		hero->CharStateLoop(hero->m_CurState, 16);
		attacktest::expectNear(c.Goal, camera.m_vDestPos, c.Case);
		attacktest::expectNear(look, camera.GetDestTarget(), c.Case);
	}

	// The battle's camera values are read, not assumed.
	Battle->m_fAttackCamBack = 400.0f;
	// With 400 back, 100 aside and 50 up the base moves to y = -700, and the eye at x = 50 is
	// nearer to the candidate at x = 100.
	Battle->m_fAttackCamSide = 100.0f;
	Battle->m_fAttackCamHeight = 50.0f;
	camera.SetPos(vector3df(50.0f, 0.0f, 0.0f));
	hero->CharStateLoop(hero->m_CurState, 16);
	attacktest::expectNear(vector3df(100.0f, -700.0f, 50.0f), camera.m_vDestPos, "changed camera values");
	// The checks below are worked out with these values again.
	Battle->m_fAttackCamBack = 500.0f;
	Battle->m_fAttackCamSide = 300.0f;
	Battle->m_fAttackCamHeight = 175.0f;

	// A cast of the controlled member looks halfway to the target.
	hero->m_bCast = true;
	// For a cast the goal follows the same rule as for the approach, but the look point lies
	// midway between the hero's position and the goblin's top.
	hero->m_CurState = kFdAttackCast;
	camera.SetPos(vector3df(-100.0f, -800.0f, 175.0f));
	hero->CharStateLoop(hero->m_CurState, 16);
	attacktest::expectNear(vector3df(topGoblin.X / 2.0f, (topGoblin.Y - 300.0f) / 2.0f, topGoblin.Z / 2.0f),
	                   camera.GetDestTarget(), "cast look point");
	attacktest::expectNear(left, camera.m_vDestPos, "cast goal");

	// An enemy approaching the controlled member: based 1000 behind that member.
	goblin->m_TargetList = {0};
	goblin->m_CurState = kFdAttackApproach;
	// The base now lies 1000 behind the hero, at y = -300 - 1000 = -1300, and the eye at x = 200
	// is nearer to the candidate at x = 300.
	camera.SetPos(vector3df(200.0f, -1300.0f, 175.0f));
	goblin->CharStateLoop(goblin->m_CurState, 16);
	attacktest::expectNear(vector3df(300.0f, -1300.0f, 175.0f), camera.m_vDestPos, "enemy at the controlled member");
	// Place and height come from different fighters: X and Y from the hero under attack, Z from
	// half the goblin's height.
	attacktest::expectNear(vector3df(topHero.X, topHero.Y, topGoblin.Z / 2.0f), camera.GetDestTarget(),
	                   "enemy look point");

	// Neither an enemy at another member nor a melee strike moves the camera.
	const vector3df before = camera.m_vDestPos;
	// The mage is not the controlled member, so this approach must leave the camera alone.
	goblin->m_TargetList = {1};
	mage->SetPos(vector3df(150.0f, -300.0f, 0.0f));
	goblin->CharStateLoop(goblin->m_CurState, 16);
	hero->m_bCast = false;
	hero->m_CurState = kFdAttackStrike;
	// If the strike were followed, the goal would move to y = -800 behind the hero, while the last
	// one is at y = -1300. One comparison at the end therefore covers both the enemy and the
	// strike.
	camera.SetPos(vector3df(5000.0f, 0.0f, 0.0f));
	hero->CharStateLoop(hero->m_CurState, 16);
	attacktest::expectNear(before, camera.m_vDestPos, "no follow");
}

} // namespace
