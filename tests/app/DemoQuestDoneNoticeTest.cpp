// A quest that pays nothing is still told once it is done (null driver, the build's content):
// Orin's talk read, his battle against the boars won, and once the field is the player's again
// the field HUD's information box says that the Boar and the Wolves are done.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/RaiseTrigger.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

namespace questdonetest
{

//! Orin's quest (content/scripts/questdefine.lua) and the notice of its end.
const u32 QuestThicket = 42;
const char* const ThicketNotice = "Quest done: The Boar and the Wolves.";

inline std::string infoBox(Application* app) { return apptest::infoBoxText(app); }

} // namespace questdonetest

class DemoQuestDoneNotice : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override
	{
		CQuestReward::GetInstance()->Clear();
		ASSERT_NO_FATAL_FAILURE(startNewGame("demo_quest_done_notice"));
		joinLysty();
		CQuestProc::GetInstance()->AddQuest(questdonetest::QuestThicket);
	}
	void TearDown() override
	{
		DemoBattleWithLystyFixture::TearDown();
		CQuestReward::GetInstance()->Clear();
	}
};

} // namespace

TEST_F(DemoQuestDoneNotice, OrinsQuestThatPaysNothingIsToldOnceTheFieldIsBack)
{
	using questdonetest::infoBox;
	CQuestProc* quests = CQuestProc::GetInstance();
	// A talk with Orin runs his script: his line, then the boars' battle.
	quests->OnRaiseTrigger(RaiseTrigger(1, "orin"));
	for (int f = 0; f < 30 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
	{
		frame();
		if (State->m_bPopupShown && f % (Second / 2) == 0)
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
	}
	ASSERT_NO_FATAL_FAILURE(awaitBattle());
	ASSERT_NO_FATAL_FAILURE(toPlay());
	winByTaps(90 * Second);
	ASSERT_EQ(0, Battle->m_nOutcome) << "won";

	IMenuBase* result = awaitResultScreen();
	ASSERT_NE(nullptr, result);
	EXPECT_TRUE(infoBox(App.get()).empty()) << "nothing over the result screen";
	ASSERT_TRUE(menuTestPress(*result, "close_btn"));
	for (int f = 0; f < 20 * Second && infoBox(App.get()).empty(); ++f)
	{
		frame();
		if (State->m_chProcMode != PROC_FIELD)
		{
			EXPECT_TRUE(infoBox(App.get()).empty()) << "told in the field, not in state " << int(State->m_chProcMode);
		}
	}
	EXPECT_EQ(PROC_FIELD, State->m_chProcMode);
	EXPECT_TRUE(quests->IsQuestDone(questdonetest::QuestThicket));
	EXPECT_EQ(questdonetest::ThicketNotice, infoBox(App.get()));
	EXPECT_TRUE(CQuestReward::GetInstance()->GetUntold().empty()) << "told once";
}
