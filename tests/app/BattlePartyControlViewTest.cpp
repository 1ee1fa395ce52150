// What the battle HUD shows of the party-control option in Orin's battle (null driver, the
// build's content), reached as a new game reaches it with Lysty in the party: the battle's
// tutorial leaves the whole party to the player while its popup is read, and once it is closed
// the HUD shows what the option says.
#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "menus/GameOption.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"

namespace
{

class BattlePartyControlView : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startNewGame("battle_party_control_view"));
		State->m_pFieldCharacter->m_bDisregard = true;
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleFixture::TearDown();
	}
	//! Orin's battle with Lysty in the party, its tutorial popup read and closed.
	void orinsBattle()
	{
		ASSERT_NO_FATAL_FAILURE(meetOrinAndReadItsTip());
	}
	bool autoShown() const
	{
		const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		swfrt::character* root = hud ? hud->GetFlashRoot() : nullptr;
		swfrt::as_value object, visible;
		if (!root || !root->get_member(swfrt::kx_stringi("auto_mc"), &object) || !object.to_object())
			return false;
		return object.to_object()->get_member(swfrt::kx_stringi("_visible"), &visible) && visible.to_bool();
	}
};

TEST_F(BattlePartyControlView, WithTheWholePartyChosenOrinsBattleOpensWithAutoOff)
{
	// Options: Party control "Whole party", as the options screen applies it.
	GameOption::setFullPartyControl(1);
	State->AdjustOption(false);
	ASSERT_TRUE(State->m_bFullPartyControl);
	ASSERT_NO_FATAL_FAILURE(orinsBattle());
	EXPECT_TRUE(State->m_bFullPartyControl) << "the option holds in the fight";
	EXPECT_EQ(1, GameOption::getFullPartyControl());
	EXPECT_FALSE(autoShown()) << "Auto lit although the whole party waits for the player";
}

TEST_F(BattlePartyControlView, WithTheLeaderOnlyChosenAutoIsLit)
{
	GameOption::setFullPartyControl(0);
	State->AdjustOption(false);
	ASSERT_FALSE(State->m_bFullPartyControl);
	ASSERT_NO_FATAL_FAILURE(orinsBattle());
	EXPECT_FALSE(State->m_bFullPartyControl);
	EXPECT_TRUE(autoShown());
}

} // namespace
