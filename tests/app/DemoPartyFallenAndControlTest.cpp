// The party after a battle and the party-control option, through the demo's new game (null
// driver, the build's content): a leader who fell in a won battle hands the lead to a member
// who stands, and "Whole party" chosen on the title's Options page decides the battles.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_Option.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

//! A battle won at once and the way back to the field, over either battle fixture.
template <class Base> class WinsBattles : public Base
{
protected:
	//! Every enemy down at once: the battle is won.
	void felled()
	{
		for (u16 i = 0; i < this->Db->m_nEnemyNum; ++i)
			if (CCharacterLogic* enemy = this->Db->GetCharacterLogic(i, TEAM_ENEMY))
			{
				enemy->m_CharInfo.Stat.HP = 0.0f;
				enemy->CharStateStart(CCharacterLogic::STATE_DEAD);
			}
	}
	//! The battle won, the result screen's OK, then frames until the field is back.
	void winAndReturn()
	{
		const int second = Base::Second;
		felled();
		for (int f = 0; f < 30 * second && this->inPlay(); ++f)
			this->frame();
		ASSERT_EQ(0, this->Battle->m_nOutcome) << "won";
		IMenuBase* result = nullptr;
		for (int f = 0; f < 30 * second && !(result && menuTestClipShown(*result, "_root.close_btn")); ++f)
		{
			this->frame();
			result = this->App->getMenuMgr()->GetBattleResult();
		}
		ASSERT_NE(nullptr, result);
		this->frame(second);
		ASSERT_TRUE(menuTestPress(*result, "close_btn"));
		for (int f = 0; f < 20 * second && this->State->m_chProcMode != PROC_FIELD; ++f)
			this->frame();
		ASSERT_EQ(PROC_FIELD, this->State->m_chProcMode);
		this->frame(second);
	}
};

class DemoFallenLeader : public WinsBattles<apptest::DemoBattleWithLystyFixture>
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("demo_fallen_leader")); }
};

} // namespace

// Zadozod falls, Lysty wins the fight: in the field she walks at the party's head, shown where
// he stood, he stays at 0 HP behind her until he is raised, and the party order screen and the
// in-game menu's party list name him as fallen.
TEST_F(DemoFallenLeader, ALeaderWhoFellInAWonBattleHandsTheLeadToAStandingMember)
{
	CPlayer* zadozod = State->m_PartySystem.GetPartyMember("zadozod");
	CPlayer* lysty = State->m_PartySystem.GetPartyMember("lysty");
	ASSERT_NE(nullptr, zadozod);
	ASSERT_NE(nullptr, lysty);
	ASSERT_EQ(zadozod, State->m_pFieldCharacter);
	Hero->m_CharInfo.Stat.HP = 0.0f;
	Hero->CharStateStart(CCharacterLogic::STATE_DEAD);
	frame(Second);
	ASSERT_NO_FATAL_FAILURE(winAndReturn());

	EXPECT_EQ(0, int(zadozod->GetAbility().HP)) << "he stays down until he is raised";
	EXPECT_EQ(lysty, State->m_pFieldCharacter) << "a fallen member walked as the leader";
	EXPECT_EQ(lysty, State->m_PartySystem.m_pLeader);
	EXPECT_EQ(lysty, State->m_PartySystem.m_pPartyOrder[0]);
	EXPECT_EQ(zadozod, State->m_PartySystem.m_pPartyOrder[1]);
	EXPECT_EQ(lysty, State->m_pPartyMember[0]);
	const scene::ISceneNode* shown = lysty->GetMeshNode();
	ASSERT_NE(nullptr, shown);
	EXPECT_TRUE(shown->isVisible()) << "the new leader shows";
	if (const scene::ISceneNode* fallen = zadozod->GetMeshNode())
	{
		EXPECT_FALSE(fallen->isVisible()) << "the fallen one walks no more";
	}
	EXPECT_LT((lysty->m_vPos - State->m_vBattleStartPos).getLength(), 200.0f) << "she stands where the fight began";

	// The party order screen says which member is down.
	UI_LeaderChange* order = dynamic_cast<UI_LeaderChange*>(App->getMenuMgr()->Get_LeaderChange());
	ASSERT_NE(nullptr, order);
	order->init();
	State->onFxMenuEvent(_FxMenuEvent{10, 0, 0});
	frame(5);
	EXPECT_EQ("Lysty", menuTestFieldText(*order, "_root.slot0_btn.label_txt"));
	EXPECT_EQ("Zadozod (fallen)", menuTestFieldText(*order, "_root.slot1_btn.label_txt"));
	order->OnFSCommand("1", "");
	frame(5);

	// So does the in-game menu's party list.
	UI_InGameMenu* menu = apptest::openInGameMenuFromField(App->getMenuMgr(), [this] { frame(); });
	ASSERT_NE(nullptr, menu);
	frame(5);
	EXPECT_EQ(0u, menuTestFieldText(*menu, "_root.char0_name_txt").find("Lysty   Lv"));
	EXPECT_EQ(0u, menuTestFieldText(*menu, "_root.char1_name_txt").find("Zadozod (fallen)   Lv"))
		<< menuTestFieldText(*menu, "_root.char1_name_txt");
	EXPECT_NE(std::string::npos, menuTestFieldText(*menu, "_root.char1_stat_txt").find("HP 0/"));
}

namespace
{

//! Party control switched on the title's Options page.
class DemoTitlePartyControl : public WinsBattles<apptest::DemoBattleFixture>
{
protected:
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleFixture::TearDown();
	}
	void chooseOnTheTitle(int wholeParty)
	{
		pelune::os::Timer::setRealTimeSource(&clock);
		GameSeed::apply(Seed);
		ASSERT_NO_FATAL_FAILURE(startDemo("demo_title_party_control", "en"));
		State = GameState::GetInstance();
		// The other choice held until now.
		GameOption::setFullPartyControl(1 - wholeParty);
		State->AdjustOption(false);
		State->Set_Child_State(PROC_MAIN_MENU);
		for (int f = 0; f < 200 && State->m_chProcMode != PROC_MAIN_MENU; ++f)
			frame();
		ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
		frame(Second);
		MenuMgr* menus = App->getMenuMgr();
		UI_MainMenu* title = dynamic_cast<UI_MainMenu*>(menus->Get_MainMenu());
		ASSERT_NE(nullptr, title);
		ASSERT_TRUE(title->InvokeASCallback("_root.options_btn", "onRelease", nullptr, 0));
		frame(5);
		UI_Option* options = dynamic_cast<UI_Option*>(menus->getOption());
		ASSERT_NE(nullptr, options);
		ASSERT_TRUE(menus->isSlotRunning(MenuMgr::SlotOption));
		// The switch flips the setting; Back leaves the page.
		ASSERT_TRUE(menuTestPress(*options, "party_btn"));
		frame(5);
		ASSERT_EQ(wholeParty, GameOption::getFullPartyControl());
		ASSERT_TRUE(menuTestPress(*options, "back_btn"));
		frame(Second);
		ASSERT_FALSE(options->isOpen());
		ASSERT_TRUE(menuTestPress(*title, "newgame_btn"));
		for (int f = 0; f < 3000 && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode) << "New Game reaches the field";
		// The clearing's wolves first, alone, as a new game meets them; then Lysty joins and
		// Orin's battle comes.
		ASSERT_NO_FATAL_FAILURE(enterBattle());
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		ASSERT_NO_FATAL_FAILURE(winAndReturn());
		EXPECT_EQ(wholeParty, GameOption::getFullPartyControl()) << "after the first battle";
		EXPECT_EQ(wholeParty != 0, State->m_bFullPartyControl) << "after the first battle";
		State->m_pFieldCharacter->m_bDisregard = true;
		ASSERT_NO_FATAL_FAILURE(meetOrinAndReadItsTip());
	}
	bool autoShown() const
	{
		const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		return apptest::hudMember(hud, "auto_mc", "_visible").to_bool();
	}
};

} // namespace

TEST_F(DemoTitlePartyControl, WholePartyChosenOnTheTitleOpensOrinsBattleWithAutoDark)
{
	ASSERT_NO_FATAL_FAILURE(chooseOnTheTitle(1));
	EXPECT_EQ(1, GameOption::getFullPartyControl());
	EXPECT_TRUE(State->m_bFullPartyControl) << "the title's choice did not reach the battle";
	EXPECT_FALSE(autoShown());
}

TEST_F(DemoTitlePartyControl, LeaderOnlyChosenOnTheTitleOpensOrinsBattleWithAutoLit)
{
	ASSERT_NO_FATAL_FAILURE(chooseOnTheTitle(0));
	EXPECT_EQ(0, GameOption::getFullPartyControl());
	EXPECT_FALSE(State->m_bFullPartyControl);
	EXPECT_TRUE(autoShown());
}
