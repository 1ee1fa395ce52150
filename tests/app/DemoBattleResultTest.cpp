// The result screen of the demo's first battle won with Lysty fallen (null driver, the build's
// content): every member has a line, the fallen one without experience, and a member who
// levels up reads the next level he has reached.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

class DemoBattleResult : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("demo_battle_result")); }
};

} // namespace

TEST_F(DemoBattleResult, TheFallenMemberIsListedAndTheLevelUpShowsTheNextLevelReached)
{
	CPlayer* zadozod = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, zadozod);
	const u32 levelAtStart = zadozod->m_Level;
	// One point short of the next level: the wolves' experience lifts him over it.
	const u32 thresholdAtStart = Hero->m_CharInfo.Stat.MaxEXP;
	ASSERT_GT(thresholdAtStart, 0u);
	Hero->m_CharInfo.Stat.EXP = thresholdAtStart - 1;
	const u32 lystyExp = Lysty->m_CharInfo.Stat.EXP;

	Lysty->ModifyHP(-100000.0f, false);
	Lysty->CharStateStart(CCharacterLogic::STATE_DEAD);
	winByTaps(60 * Second);
	ASSERT_EQ(0, Battle->m_nOutcome) << "won";
	ASSERT_TRUE(Lysty->IsFallen());
	IMenuBase* result = nullptr;
	for (int f = 0; f < 20 * Second && (!result || menuTestFieldText(*result, "_root.name1_txt") != "Zadozod"); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	ASSERT_GT(zadozod->m_Level, levelAtStart) << "the battle's experience lifts him a level";
	const u32 thresholdNow = zadozod->GetAbility().MaxEXP;
	ASSERT_GT(thresholdNow, thresholdAtStart);

	EXPECT_EQ("Zadozod", menuTestFieldText(*result, "_root.name1_txt"));
	EXPECT_EQ("Lysty", menuTestFieldText(*result, "_root.name2_txt")) << "the fallen member has her line";
	EXPECT_TRUE(menuTestClipShown(*result, "_root.mem2_bg"));
	EXPECT_EQ(std::to_string(thresholdNow), menuTestFieldText(*result, "_root.next1_txt"))
		<< "the next level after the level-up, not the " << thresholdAtStart << " of the battle's start";
	for (int f = 0; f < 10 * Second && menuTestFieldText(*result, "_root.exp1_txt") != std::to_string(zadozod->GetAbility().EXP); ++f)
		frame();
	EXPECT_EQ(std::to_string(zadozod->GetAbility().EXP), menuTestFieldText(*result, "_root.exp1_txt"));
	EXPECT_TRUE(menuTestClipShown(*result, "_root.lvup1_txt")) << "he levels up";
	EXPECT_EQ(std::to_string(thresholdNow), menuTestFieldText(*result, "_root.next1_txt")) << "the counting keeps it";
	// The fallen member gains nothing.
	EXPECT_EQ(std::to_string(lystyExp), menuTestFieldText(*result, "_root.exp2_txt"));
	EXPECT_FALSE(menuTestClipShown(*result, "_root.lvup2_txt"));
	EXPECT_EQ(lystyExp, Lysty->m_CharInfo.Stat.EXP);
}
