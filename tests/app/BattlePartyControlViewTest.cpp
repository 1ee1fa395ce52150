// What the battle HUD shows of the party-control option in Orin's battle (null driver, the
// build's content), reached as a new game reaches it with Lysty in the party: the battle's
// tutorial leaves the whole party to the player while its popup is read, and once it is closed
// the HUD shows what the option says.
#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "game/data/CScriptManager.h"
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
		pelune::os::Timer::setRealTimeSource(&clock);
		GameSeed::apply(DefaultSeed);
		ASSERT_NO_FATAL_FAILURE(startDemo("battle_party_control_view", "en"));
		State = GameState::GetInstance();
		ASSERT_NO_FATAL_FAILURE(newGame());
		State->m_pFieldCharacter->m_bDisregard = true;
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleFixture::TearDown();
	}
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			Clock += FrameMs;
			App->Update();
		}
	}
	void run(const char* lua) { CScriptManager::GetInstance()->CallString(lua, "party_control_view", false, nullptr); }
	//! Orin's battle with Lysty in the party, its tutorial popup read and closed.
	void orinsBattle()
	{
		run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n");
		run("KV.DoBattle_Base(\"thicket\", \"wolf\", \"boar\", \"wolf\")");
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
			frame();
		ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode);
		Battle = State->m_pBattleMgr;
		ASSERT_NE(nullptr, Battle);
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		frame(Second);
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

private:
	static pelune::u32 clock() { return Clock; }
	static inline pelune::u32 Clock = 1;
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
