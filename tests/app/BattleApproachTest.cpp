// Blows at arm's length in the demo's battles as the game runs them (null driver, the build's
// content): a sword strike or a bite runs the striker up to its target, lands there and walks the
// striker back to its place; what is thrown or called is done from where the fighter stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

float flatDistance(const core::vector3df& a, const core::vector3df& b)
{
	return std::hypot(a.X - b.X, a.Y - b.Y);
}

class BattleApproach : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_approach"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		frame(Second);
	}

	//! Where a fighter went while its blow was struck: the nearest it came to its target while
	//! the blow landed, how far it went from its place, and where it stood once done.
	struct Blow
	{
		bool landed = false;
		float reachAtStrike = 1e9f;
		float farthestFromHome = 0.0f;
		float endFromHome = 1e9f;
	};
	Blow follow(CCharacterLogic* striker, CCharacterLogic* target, int seconds)
	{
		Blow blow;
		const core::vector3df home = striker->m_StageLocation;
		const float hp = target->m_CharInfo.Stat.HP;
		bool struck = false;
		for (int f = 0; f < seconds * Second && inPlay(); ++f)
		{
			frame();
			blow.farthestFromHome = std::max(blow.farthestFromHome, flatDistance(striker->m_vPos, home));
			if (striker->GetKind() == CCharacterLogic::KIND_ATTACK)
			{
				struck = true;
				blow.reachAtStrike = std::min(blow.reachAtStrike, flatDistance(striker->m_vPos, target->m_vPos));
			}
			if (target->m_CharInfo.Stat.HP < hp)
				blow.landed = true;
			if (struck && striker->GetKind() == CCharacterLogic::KIND_IDLE &&
				CCharacterLogic::StateKindStep(striker->m_CurState) != CCharacterLogic::STATE_WALK_HOME &&
				flatDistance(striker->m_vPos, home) < 1.0f)
				break;
		}
		blow.endFromHome = flatDistance(striker->m_vPos, home);
		return blow;
	}
	//! How far apart two fighters stand for a blow: the striker's reach and both bodies.
	static float reach(const CCharacterLogic* striker, const CCharacterLogic* target)
	{
		return float(striker->m_CharInfo.AttackReach) + striker->m_CharInfo.Radius + target->m_CharInfo.Radius;
	}
};

TEST_F(BattleApproach, TheHerosSwordStrikeRunsToTheWolfAndWalksBack)
{
	for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
		frame();
	ASSERT_TRUE(gaugeFull());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	const float apart = flatDistance(Hero->m_StageLocation, wolf->m_vPos);
	ASSERT_GT(apart, 2.0f * reach(Hero, wolf)) << "the battle opens with the wolves out of reach";
	tap(AttackX, AttackY);
	frame(Second / 4);
	tap(bodyOnScreen(wolf).X, bodyOnScreen(wolf).Y);
	ASSERT_EQ(1u, Hero->GetActionListInUI().size());

	const Blow blow = follow(Hero, wolf, 20);
	EXPECT_TRUE(blow.landed);
	EXPECT_LT(blow.reachAtStrike, reach(Hero, wolf) + 15.0f) << "the sword struck from " << blow.reachAtStrike;
	EXPECT_GT(blow.farthestFromHome, apart - reach(Hero, wolf) - 15.0f) << "he ran up to the wolf";
	EXPECT_LT(blow.endFromHome, 1.0f) << "and went back to his place";
}

TEST_F(BattleApproach, AWolfsBiteRunsItToTheHeroAndBack)
{
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	const float apart = flatDistance(wolf->m_StageLocation, Hero->m_vPos);
	// The wolf's gauge filled: it bites the lone hero.
	wolf->m_CharInfo.Gauge = wolf->m_CharInfo.GaugeMax;
	bool started = false;
	for (int f = 0; f < 10 * Second && inPlay() && !started; ++f)
	{
		frame();
		started = wolf->GetKind() == CCharacterLogic::KIND_MOVEBEFOREATTACK;
	}
	ASSERT_TRUE(started) << "the wolf ran at the hero";
	const Blow blow = follow(wolf, Hero, 20);
	EXPECT_TRUE(blow.landed || Hero->m_CurState != CCharacterLogic::STATE_HITTED) << "bitten or dodged";
	EXPECT_LT(blow.reachAtStrike, reach(wolf, Hero) + 15.0f) << "the bite came from " << blow.reachAtStrike;
	EXPECT_GT(blow.farthestFromHome, apart - reach(wolf, Hero) - 15.0f);
	EXPECT_LT(blow.endFromHome, 1.0f) << "back at its place";
}

// Which of the demo's skills run up to their target: the blows of the sword, the mace, the
// sling's stock, the bites and the boar's tusks; the sling's stone, the rockfall, the spells and
// the spirit's gale are done from where the fighter stands.
TEST_F(BattleApproach, OnlyTheBlowsAtArmsLengthRunToTheTarget)
{
	const struct
	{
		int skill;
		bool runs;
	} skills[] = {{1, true}, {2, true}, {3, true}, {7, true}, {8, true}, {11, true}, {4, false}, {5, false},
		{6, false}, {9, false}, {10, false}, {36, false}, {104, false}};
	for (const auto& s : skills)
	{
		const std::list<CHARACTER_STATE>& states = Db->m_mapSkillInfo[s.skill].States;
		ASSERT_FALSE(states.empty()) << s.skill;
		const bool runs = CCharacterLogic::StateKind(states.front()) == CCharacterLogic::KIND_MOVEBEFOREATTACK;
		EXPECT_EQ(s.runs, runs) << "skill " << s.skill;
		if (runs)
		{
			EXPECT_EQ(CCharacterLogic::KIND_MOVEAFTERATTACK, CCharacterLogic::StateKind(states.back())) << s.skill;
		}
	}
}

} // namespace
