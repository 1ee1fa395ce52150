// Idle, ceremony and running away: the walk home and its variant, the ready stance, the end of
// a synergy, the orbiting victory camera and the escape coin toss.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/os.h"
#include "game/actors/CBattleCamera.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/fighter/FighterTestSupport.h"

using pelune::core::vector3df;

namespace
{

// The first two states follow each other: the end of the stance leads into the hold. The run-off
// state shares its upper half, 0x0C01, with the 0x0C010002 that the failed escape must also clear
// from the queues.
const CHARACTER_STATE kFdIdleReadyStance = 0x01040001;
const CHARACTER_STATE kFdIdleReadyHold = 0x01040002;
const CHARACTER_STATE kFdIdleRunOff = 0x0C010001;
const CHARACTER_STATE kFdIdleStrike = 0x04010001;
//! Seeds after which os::Randomizer::rand() returns 7 and 8.
const pelune::s32 kFdIdleSeedFor7 = 1779278551;
// The two seeds give one odd and one even first draw, so the coin toss can be forced either way: 7
// lets the party escape, 8 keeps it in the battle.
const pelune::s32 kFdIdleSeedFor8 = 1113111173;

// Fixture for fighters at rest. Its tests mostly drive single state callbacks by hand instead of
// running whole frames, so each check sees one decision of one fighter.
class FighterIdleTest : public fightertest::FighterBattle
{
protected:
	// Runs after the test body has returned, when a camera or party that was a local there is
	// already destroyed. Both pointers must therefore be cleared before the base class tears the
	// battle down, or it could reach a dead object.
	void TearDown() override
	{
		Game.Camera = nullptr;
		Game.Party = nullptr;
		// The generator is shared by the whole process, so a seed set by a coin test would
		// otherwise decide the draws of the tests after it.
		pelune::os::Randomizer::reset();
		fightertest::FighterBattle::TearDown();
	}
	// Runs one pass of the current state's loop with a time argument of 16. Other fighters get no
	// pass, and the state may have changed when it returns.
	static void Loop(CCharacterLogic* f) { f->CharStateLoop(f->m_CurState, 16); }
	// Makes the next rand() return first. Call it directly before the code that tosses the coin,
	// since a draw in between would use the value up. The ASSERT leaves only this helper, so after
	// a mismatch the test itself goes on.
	static void SeedRandomizer(pelune::s32 seed, pelune::s32 first)
	{
		pelune::os::Randomizer::setSeed(seed);
		ASSERT_EQ(first, pelune::os::Randomizer::rand());
		// The check above has consumed the wanted number, so the same seed is set again to make it
		// the next draw.
		pelune::os::Randomizer::setSeed(seed);
	}
};

namespace idletest
{

// Compares axis by axis with a tolerance of 0.01. A mismatch is recorded under the label what and
// the test continues.
void expectNear(const vector3df& expected, const vector3df& actual, const char* what)
{
	EXPECT_NEAR(expected.X, actual.X, 0.01f) << what;
	EXPECT_NEAR(expected.Y, actual.Y, 0.01f) << what;
	EXPECT_NEAR(expected.Z, actual.Z, 0.01f) << what;
}

} // namespace idletest

// The angle runs counterclockwise from the facing to the direction of home and is cut into
// quarters, each owning its lower border: 45 up to 135 is left (…01), 135 up to 225 behind (…04),
// 225 up to 315 right (…02), and the rest ahead (…03).
TEST_F(FighterIdleTest, WalkHomeVariantFollowsTheSideHomeLiesOn)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	// A fighter aware of its opponents turns toward them while idle. Switching that off leaves the
	// facing to the case alone.
	hero->m_bRecognized = false;
	const struct
	{
		const char* Case;
		vector3df Facing;
		vector3df ToHome;
		CHARACTER_STATE Walk;
	} cases[] = {
		{"ahead (0)", vector3df(1, 0, 0), vector3df(40, 0, 0), 0x01020003},
		{"45 exactly", vector3df(1, 0, 0), vector3df(30, 30, 0), 0x01020001},
		{"left (90)", vector3df(1, 0, 0), vector3df(0, 40, 0), 0x01020001},
		{"135 exactly", vector3df(1, 0, 0), vector3df(-30, 30, 0), 0x01020004},
		{"behind (180)", vector3df(1, 0, 0), vector3df(-40, 0, 0), 0x01020004},
		{"225 exactly", vector3df(1, 0, 0), vector3df(-30, -30, 0), 0x01020002},
		{"right (270)", vector3df(1, 0, 0), vector3df(0, -40, 0), 0x01020002},
		{"315 exactly", vector3df(1, 0, 0), vector3df(30, -30, 0), 0x01020003},
		{"facing +y, home at -x (90)", vector3df(0, 1, 0), vector3df(-40, 0, 0), 0x01020001},
		{"facing up and ahead: horizontal only", vector3df(2, 0, 1), vector3df(40, 0, 25), 0x01020003},
	};
	for (const auto& c : cases)
	{
		// The previous case left the fighter walking, and it is the idle loop that picks a walk,
		// so each case begins at rest again.
		hero->CharStateStart(CCharacterLogic::STATE_IDLE);
		// ToHome points from the fighter to its home, hence the subtraction. For facing (0,1) and
		// ToHome (-40,0) the cross product is 0*0 - 1*(-40) = 40 and the dot product is 0, which
		// is 90 degrees to the left.
		hero->SetPos(hero->m_StageLocation - c.ToHome);
		hero->SetDir(c.Facing);
		Loop(hero);
		EXPECT_EQ(c.Walk, hero->m_CurState) << c.Case;
		// The walk keeps its facing and goes at 0.625.
		EXPECT_FLOAT_EQ(0.625f, hero->m_fSpeed) << c.Case;
	}

	// Within ten units of home nobody walks, whatever the facing.
	for (const vector3df& off : {vector3df(10, 0, 0), vector3df(-6, 8, 0), vector3df(0, 0, 0), vector3df(0, -10, 40)})
		for (const vector3df& facing : {vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-1, 1, 0)})
		{
			hero->CharStateStart(CCharacterLogic::STATE_IDLE);
			// The limit of ten is inclusive and horizontal: (-6, 8) is exactly 10 away, and (0,
			// -10, 40) still counts as 10 although it is about 41 away in space.
			hero->SetPos(hero->m_StageLocation + off);
			hero->SetDir(facing);
			Loop(hero);
			EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState) << off.X << "," << off.Y;
		}
}

TEST_F(FighterIdleTest, WalkHomeArrivesAndRests)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	hero->m_bRecognized = false;
	// Home lies 60 units along +y and the fighter faces +y, an angle of 0, so the walk for "ahead"
	// is expected.
	hero->SetPos(hero->m_StageLocation + vector3df(0.0f, -60.0f, 0.0f));
	hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
	Loop(hero);
	ASSERT_EQ(0x01020003u, hero->m_CurState);
	// The bound of 400 frames of 33, 13200 in all, turns a walk that never arrives into a failed
	// check below instead of an endless loop.
	for (int frame = 0; frame < 400 && hero->m_CurState != CCharacterLogic::STATE_IDLE; ++frame)
		Step(33);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	idletest::expectNear(vector3df(0.0f, 1.0f, 0.0f), hero->m_vDir, "kept facing");
	const vector3df away = hero->m_vPos - hero->m_StageLocation;
	// Arrival means being back inside the resting radius, not standing exactly on the stage
	// position, and height is left out as it is when the walk is chosen.
	EXPECT_LE(std::sqrt(away.X * away.X + away.Y * away.Y), 10.0f);
}

TEST_F(FighterIdleTest, ControlledMemberTogglesTheReadyStanceWithQueuedCommands)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// Both members get one queued command, so the AI type given to AddFighter is what separates
	// them in the checks that follow.
	for (CCharacterLogic* f : {hero, mage})
		f->m_ActionWaitListInUI.emplace_back();

	Loop(mage);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, mage->m_CurState) << "an AI-driven member takes no stance";

	Loop(hero);
	EXPECT_EQ(kFdIdleReadyStance, hero->m_CurState);
	// Calling the end by hand stands for the clip running out. The stance passes into the hold,
	// which is a state of its own.
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdIdleReadyHold, hero->m_CurState);
	Loop(hero);
	EXPECT_EQ(kFdIdleReadyHold, hero->m_CurState) << "held while commands wait";
	// The end of the clip does not leave the hold. The way out is the loop, once it finds the
	// command list empty.
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(kFdIdleReadyHold, hero->m_CurState) << "the hold stays at its clip end";

	hero->m_ActionWaitListInUI.clear();
	Loop(hero);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	// A second pass shows that the fighter stays at rest and does not take the stance again while
	// no command waits.
	Loop(hero);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);

	// A data step returns to rest at its end.
	hero->CharStateStart(0x01050001);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
}

TEST_F(FighterIdleTest, SynergyInProgressHoldsEveryIdleFighter)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// With the flag up the idle loop must start nothing. The hero would otherwise take the ready
	// stance for its queued command, and the mage, 100 units out, would walk home.
	Battle->m_bSynergyActive = true;
	hero->m_ActionWaitListInUI.emplace_back();
	mage->SetPos(mage->m_StageLocation + vector3df(100.0f, 0.0f, 0.0f));
	Loop(hero);
	Loop(mage);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, mage->m_CurState);
	// Nothing but the flag changes before the next passes, so the two reactions below prove that
	// it alone held the fighters back.
	Battle->m_bSynergyActive = false;
	Loop(hero);
	Loop(mage);
	EXPECT_EQ(kFdIdleReadyStance, hero->m_CurState);
	// The variant depends on the mage's facing, which is not set here, so just the kind and step
	// of the state are compared.
	EXPECT_EQ(CCharacterLogic::STATE_WALK_HOME, CCharacterLogic::StateKindStep(mage->m_CurState));
}

TEST_F(FighterIdleTest, LastBoundMemberEndsTheCombinationForEveryone)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->m_bSynergyBound = true;
	mage->m_bSynergyBound = true;
	hero->m_TotalDamage = 40;
	Battle->m_bSynergyActive = true;
	// Far from home, so that the jump back at the end of the combination can be told from a mage
	// that never moved.
	mage->SetPos(vector3df(900.0f, 900.0f, 0.0f));
	hero->m_TargetList = {2};

	// Starting idle releases the fighter's own binding first and then looks for others. The mage
	// is still bound, so the battle's synergy flag has to stay up.
	hero->CharStateStart(CCharacterLogic::STATE_IDLE);
	EXPECT_FALSE(hero->m_bSynergyBound);
	EXPECT_TRUE(mage->m_bSynergyBound) << "the first one only clears its own binding";
	EXPECT_TRUE(Battle->m_bSynergyActive);
	EXPECT_TRUE(hero->m_TargetList.empty());

	// No bound member is left after this start, so it closes the synergy for the battle and puts
	// the mage straight back on its stage position without a walk.
	mage->CharStateStart(CCharacterLogic::STATE_IDLE);
	EXPECT_FALSE(Battle->m_bSynergyActive);
	for (CCharacterLogic* f : {hero, mage, goblin})
		EXPECT_FALSE(f->m_bSynergyBound);
	idletest::expectNear(mage->m_StageLocation, mage->m_vPos, "unbound members go home");
	// The total is read only after both idle starts, so this does not tell which of the two clears
	// it.
	EXPECT_EQ(0, hero->m_TotalDamage);
}

TEST_F(FighterIdleTest, IdleStartEndsTheFightersFog)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	// The fighter's flag and the battle's flag are set by hand as a pair, because no skill runs
	// here that would raise them.
	hero->m_bFogOn = true;
	Battle->m_bFogActive = true;
	hero->CharStateStart(CCharacterLogic::STATE_IDLE);
	EXPECT_FALSE(hero->m_bFogOn);
	EXPECT_FALSE(Battle->m_bFogActive) << "the battle fog fades out";
}

// Entering the ceremony sends members home and sets up a camera that circles one of them, and
// leaving it moves the battle on to its result.
TEST_F(FighterIdleTest, CeremonyCameraFocusesTheSecondMemberAndCircles)
{
	CBattleCamera camera;
	Game.Camera = &camera;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	CCharacterManager* db = CCharacterManager::GetInstance();
	const struct
	{
		const char* Case;
		int Party;
		CCharacterLogic* Focus;
	} cases[] = {{"party of two: slot 1", 2, mage}, {"party of one: slot 0", 1, hero}};
	for (const auto& c : cases)
	{
		// The party size in the database picks the focus, not the number of fighters on the field:
		// both stand there in either case, but a party of one is filmed at slot 0.
		db->m_nPartyNum = static_cast<pelune::u16>(c.Party);
		// Position, facing, queue and camera are all put out of place first, so the checks cannot
		// pass on values left by the setup or by the previous case.
		hero->SetPos(vector3df(40.0f, 40.0f, 0.0f));
		hero->SetDir(vector3df(1.0f, 0.0f, 0.0f));
		hero->m_CharacterStateQueue = {kFdIdleStrike};
		camera.SetPos(vector3df(0.0f, 0.0f, 0.0f));
		const vector3df p = c.Focus->m_StageLocation;
		// The focus faces +y: 200 to its left (-x), 800 ahead, 300 up.
		const vector3df eye = p + vector3df(-200.0f, 800.0f, 300.0f);

		Battle->m_eGameState = GAME_STATE_CEREMONY;
		hero->CharStateStart(CCharacterLogic::STATE_CEREMONY);
		if (c.Party > 1)
			mage->CharStateStart(CCharacterLogic::STATE_CEREMONY);
		idletest::expectNear(hero->m_StageLocation, hero->m_vPos, c.Case);
		idletest::expectNear(hero->m_StageDirection, hero->m_vDir, c.Case);
		EXPECT_TRUE(hero->m_CharacterStateQueue.empty()) << c.Case;
		idletest::expectNear(eye, camera.GetPos(), c.Case);
		idletest::expectNear(eye, camera.m_vDestPos, c.Case);
		idletest::expectNear(p, camera.m_vRotCenter, c.Case);
		idletest::expectNear(p, camera.GetTarget(), c.Case);

		// Only the controlled member turns the camera: 0.2 degrees a frame, 6 in 30 frames.
		const vector3df start = camera.m_vDestPos - p;
		// Both members loop in the party of two. If the mage turned the camera as well, the 30
		// frames would add up to 12 degrees instead of 6.
		for (int frame = 0; frame < 30; ++frame)
		{
			Loop(hero);
			if (c.Party > 1)
				Loop(mage);
		}
		const vector3df end = camera.m_vDestPos - p;
		// The atan2 of cross and dot product gives the signed horizontal angle between the two
		// arms. 30 passes at 0.2 make 6, and fabs leaves the sense of rotation open.
		const double turned =
			std::atan2(start.X * end.Y - start.Y * end.X, start.X * end.X + start.Y * end.Y) * 180.0 / 3.14159265358979;
		EXPECT_NEAR(6.0, std::fabs(turned), 0.01) << c.Case;
		EXPECT_NEAR(start.Z, end.Z, 0.01f) << c.Case;

		hero->CharStateEnd(hero->m_CurState);
		EXPECT_EQ(GAME_STATE_RESULT, Battle->GetGameState()) << c.Case;
	}
	// The database is a singleton, so the party size of 1 from the last case would otherwise be
	// seen by later tests.
	db->m_nPartyNum = 2;
}

TEST_F(FighterIdleTest, EnemyCeremonyLeavesTheCameraAndOtherFlowStatesStay)
{
	CBattleCamera camera;
	Game.Camera = &camera;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	camera.SetPos(vector3df(1.0f, 2.0f, 3.0f));
	goblin->CharStateStart(CCharacterLogic::STATE_CEREMONY);
	idletest::expectNear(vector3df(1.0f, 2.0f, 3.0f), camera.GetPos(), "enemy ceremony");
	// The end of a ceremony moves the battle to its result just when the battle is in the ceremony
	// state. From play it must leave the state alone.
	Battle->m_eGameState = GAME_STATE_PLAY;
	hero->CharStateStart(CCharacterLogic::STATE_CEREMONY);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(GAME_STATE_PLAY, Battle->GetGameState());
}

TEST_F(FighterIdleTest, OddCoinEscapesAndWritesHpAndMpBack)
{
	CPartySystem party;
	CPlayer* heroMember = new CPlayer("fa_hero", 1);
	CPlayer* mageMember = new CPlayer("fa_mage", 1);
	for (CPlayer* m : {heroMember, mageMember})
	{
		// Maxima of 500 leave room for the battle's values, and the starting 1.0 differs from each
		// value expected later, so a missing write-back shows up.
		m->m_Stat.MaxHP = 500;
		m->m_Stat.MaxMP = 500;
		m->m_Stat.HP = 1.0f;
		m->m_Stat.MP = 1.0f;
	}
	// The hero is found as the field player in the object index, the mage in the party.
	heroMember->SetRegistBaseName("fa_hero");
	party.AddPartyMembers("fa_mage", mageMember);
	Game.Party = &party;
	// With 11 here the escape goes on to end the battle. The next test uses 8, and there no call
	// is made.
	Game.State = 11;
	UseBattleUI();

	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* fallen = AddFighter(TEAM_PLAYER, 2, "fa_goblin");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// A member already out takes no part in the escape: the toss must not change its state
	// although it is on the hero's team.
	fallen->CharStateStart(CCharacterLogic::STATE_OUT);
	// Fractions are cut off when values go back to the party: 37.9 becomes 37, where rounding
	// would give 38, and 12.5 becomes 12.
	hero->m_CharInfo.Stat.HP = 37.9f;
	hero->m_CharInfo.Stat.MP = 12.5f;
	mage->m_CharInfo.Stat.HP = 64.2f;
	mage->m_CharInfo.Stat.MP = 3.0f;
	// Marks the hero as the one who asked to flee. The toss and the end of the battle hang on this
	// flag.
	hero->m_bRunAway = true;
	hero->CharStateStart(kFdIdleRunOff);
	mage->CharStateStart(kFdIdleRunOff);

	// A member that did not ask decides nothing at the end of its run.
	mage->CharStateEnd(mage->m_CurState);
	EXPECT_EQ(kFdIdleRunOff, mage->m_CurState);

	// The coin is tossed inside the CharStateEnd that follows, so the seed is set directly before
	// it.
	SeedRandomizer(kFdIdleSeedFor7, 7);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_ESCAPED, hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_ESCAPED, mage->m_CurState);
	EXPECT_EQ(CCharacterLogic::KIND_OUT, fallen->GetKind());
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, goblin->m_CurState);

	mage->CharStateEnd(mage->m_CurState);
	EXPECT_TRUE(Game.Calls.empty()) << "only the requester ends the battle";
	hero->CharStateEnd(hero->m_CurState);
	// The whole call list is compared, so a second state change or any other recorded call would
	// fail here too.
	EXPECT_EQ(std::vector<std::string>{"Set_Child_State 12"}, Game.Calls);
	EXPECT_EQ(GAME_STATE_GAMEOVER, Battle->GetGameState());
	EXPECT_EQ(2, Battle->m_nOutcome);
	EXPECT_FALSE(hero->m_bRunAway);
	EXPECT_FLOAT_EQ(37.0f, heroMember->m_Stat.HP);
	EXPECT_FLOAT_EQ(12.0f, heroMember->m_Stat.MP);
	EXPECT_FLOAT_EQ(64.0f, mageMember->m_Stat.HP);
	EXPECT_FLOAT_EQ(3.0f, mageMember->m_Stat.MP);
	// The global pointer goes first so that nothing reaches the party during its release. The hero
	// was never added to the party, so ReleaseAll does not cover it and it needs a Release of its
	// own.
	Game.Party = nullptr;
	party.ReleaseAll();
	heroMember->Release();
}

TEST_F(FighterIdleTest, EscapeOutsideTheBattleStateEndsNothingAndNegativeHpGivesZero)
{
	CPartySystem party;
	CPlayer* mageMember = new CPlayer("fa_mage", 1);
	mageMember->m_Stat.MaxHP = 500;
	mageMember->m_Stat.HP = 200.0f;
	party.AddPartyMembers("fa_mage", mageMember);
	Game.Party = &party;
	Game.State = 8;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// The negative value must reach the party as 0, neither as -20 nor as the old 200.
	mage->m_CharInfo.Stat.HP = -20.0f;
	mage->CharStateStart(CCharacterLogic::STATE_OUT);
	hero->m_bRunAway = true;
	// Enters the escaped state directly, so no coin is tossed and the result does not depend on
	// the random generator.
	hero->CharStateStart(CCharacterLogic::STATE_ESCAPED);
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_TRUE(Game.Calls.empty());
	EXPECT_EQ(GAME_STATE_PLAY, Battle->GetGameState());
	EXPECT_NE(2, Battle->m_nOutcome);
	EXPECT_FALSE(hero->m_bRunAway);
	EXPECT_FLOAT_EQ(0.0f, mageMember->m_Stat.HP) << "a fallen member does not come back with full HP";
	Game.Party = nullptr;
	party.ReleaseAll();
}

TEST_F(FighterIdleTest, RecognizedIdleFighterTurnsTowardTheNearestOpponent)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	CCharacterLogic* wolf = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	wolf->SetPos(vector3df(300.0f, -300.0f, 0.0f));
	// Zero serves as a marker: it can remain only if the loop does not set a direction.
	hero->m_vTargetDir = vector3df(0.0f, 0.0f, 0.0f);
	hero->m_bRecognized = false;
	Loop(hero);
	idletest::expectNear(vector3df(0.0f, 0.0f, 0.0f), hero->m_vTargetDir, "not aware of its opponents yet");
	hero->m_bRecognized = true;
	Loop(hero);
	idletest::expectNear(vector3df(1.0f, 0.0f, 0.0f), hero->m_vTargetDir, "the wolf is nearer");
	// Walking home it keeps its facing.
	hero->SetPos(hero->m_StageLocation + vector3df(0.0f, -50.0f, 0.0f));
	hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
	Loop(hero);
	ASSERT_EQ(CCharacterLogic::STATE_WALK_HOME, CCharacterLogic::StateKindStep(hero->m_CurState));
	// Set again after the walk has begun, so that a turn toward an opponent during the walking
	// pass would be visible.
	hero->m_vTargetDir = vector3df(0.0f, 1.0f, 0.0f);
	Loop(hero);
	idletest::expectNear(vector3df(0.0f, 1.0f, 0.0f), hero->m_vTargetDir, "walking home");
}

TEST_F(FighterIdleTest, EvenCoinFailsAndEveryoneReturnsHome)
{
	// The message for a failed escape is looked up under 1843, so that text must exist before the
	// hero's end queues it.
	UseTexts({{1843, "Could not escape"}});
	UseBattleUI();
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	hero->m_bRunAway = true;
	// Run-away states stand on both sides of a normal strike, so the clean-up has to filter the
	// queue. Emptying it or dropping only the front would fail, and the waiting queue needs the
	// same treatment.
	hero->m_CharacterStateQueue = {kFdIdleRunOff, kFdIdleStrike, 0x0C010002};
	hero->m_WaitCharacterStateQueue = {kFdIdleRunOff, kFdIdleStrike};
	hero->CharStateStart(kFdIdleRunOff);
	mage->CharStateStart(kFdIdleRunOff);

	SeedRandomizer(kFdIdleSeedFor8, 8);
	// One toss decides for the party: the mage, which did not ask, is switched to the failed state
	// by the hero's end.
	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_ESCAPE_FAILED, hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_ESCAPE_FAILED, mage->m_CurState);
	// Heading home again.
	EXPECT_NEAR(hero->m_StageLocation.X, hero->m_vTargetPos.X, 0.01f);
	EXPECT_NEAR(hero->m_StageLocation.Y, hero->m_vTargetPos.Y, 0.01f);

	// Drops the calls made so far, so what is counted below comes from the two state ends alone.
	UI.Calls.clear();
	mage->CharStateEnd(mage->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, mage->m_CurState);
	EXPECT_TRUE(UI.Calls.empty()) << "only the controlled member is told";
	EXPECT_TRUE(Battle->m_dequeMessage.empty());

	hero->CharStateEnd(hero->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	EXPECT_FALSE(hero->m_bRunAway);
	EXPECT_EQ(std::deque<CHARACTER_STATE>{kFdIdleStrike}, hero->m_CharacterStateQueue)
		<< "no run-away state is left to run again";
	EXPECT_EQ(std::deque<CHARACTER_STATE>{kFdIdleStrike}, hero->m_WaitCharacterStateQueue);
	EXPECT_EQ(1u, UI.Matching("setRunAwayVisible 0").size());
	EXPECT_EQ(1u, UI.Matching("setLeftButtonDisable 0").size());
	ASSERT_EQ(1u, Battle->m_dequeMessage.size());
	EXPECT_EQ("Could not escape", Battle->m_dequeMessage.front().strText);
	EXPECT_EQ(3000, Battle->m_dequeMessage.front().nTime);
}

} // namespace
