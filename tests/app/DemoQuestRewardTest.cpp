// What a completed quest pays, as a person is told of it (null driver, the build's content): the
// wolves' quest done at Bram's talk or by the first battle names its 50 gold and its Potion in
// the field HUD's information box once the field is the player's again, and Taric's battle
// pays what its monsters carry.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "app/state/CTutorialManager.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/RaiseTrigger.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

namespace questrewardtest
{

//! Quests and items of the demo (content/scripts/questdefine.lua, ITEM_VALUE.tsv).
const u32 QuestWolves = 11;
const u32 Potion = 21001;
const char* const WolvesNotice = "Quest done: Wolves in the Clearing. Reward: 50 gold, Potion.";

CInventory* bag() { return Singleton<CInventory>::GetInstance(); }

inline std::string infoBox(Application* app) { return apptest::infoBoxText(app); }
using apptest::closeInfoBox;

//! The quest scripts register the rewards at each start of the game: a start of this process
//! before finds them again.
void clearRewards() { CQuestReward::GetInstance()->Clear(); }

} // namespace questrewardtest

class DemoQuestReward : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		questrewardtest::clearRewards();
		DemoField::SetUp();
	}
	void TearDown() override
	{
		DemoField::TearDown();
		questrewardtest::clearRewards();
	}
};

class DemoQuestRewardBattle : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		questrewardtest::clearRewards();
		ASSERT_NO_FATAL_FAILURE(startBattle("demo_quest_reward_battle"));
	}
	void TearDown() override
	{
		DemoBattleFixture::TearDown();
		questrewardtest::clearRewards();
	}
	//! Bram has been heard: his wolves' quest is given, the wolf not yet beaten.
	void beforeBattle() override { CQuestProc::GetInstance()->AddQuest(questrewardtest::QuestWolves); }
};

} // namespace

using demofield::Second;
using questrewardtest::bag;
using questrewardtest::infoBox;

// The wolf beaten before Bram is heard: his talk ends the quest at once and pays. Nothing covers
// his lines; once his talk is over the box names what was paid, and after its OK it is not told
// again.
TEST_F(DemoQuestReward, TheWolvesQuestDoneAtBramsTalkIsToldOnceHisTalkIsOver)
{
	CQuestProc* quests = CQuestProc::GetInstance();
	quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
	frame(Second);
	ASSERT_TRUE(infoBox(App.get()).empty()) << "Bram's quest is not given yet: nothing to tell";
	const u32 gold = bag()->GetGold();
	const u32 potions = bag()->GetItemIDCount(questrewardtest::Potion);

	ASSERT_NO_FATAL_FAILURE(comeUpTo("bram"));
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	bool talked = false;
	for (int f = 0; f < 30 * Second && infoBox(App.get()).empty(); ++f)
	{
		frame();
		if (!State->m_bPopupShown)
			continue;
		talked = true;
		EXPECT_TRUE(infoBox(App.get()).empty()) << "a notice over Bram's line: " << State->m_strDialogText;
		if (f % (Second / 2) == 0)
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
	}
	ASSERT_TRUE(talked);
	ASSERT_TRUE(quests->IsQuestDone(questrewardtest::QuestWolves));
	EXPECT_EQ(questrewardtest::WolvesNotice, infoBox(App.get()));
	EXPECT_EQ(gold + 50, bag()->GetGold());
	EXPECT_EQ(potions + 1, bag()->GetItemIDCount(questrewardtest::Potion)) << "the Potion reached the bag";

	questrewardtest::closeInfoBox(App.get());
	frame(2 * Second);
	// Then the notice of the quest he gives that is still open.
	EXPECT_EQ("New quest: Bram's Satchel.", infoBox(App.get()));
	questrewardtest::closeInfoBox(App.get());
	frame(2 * Second);
	EXPECT_TRUE(infoBox(App.get()).empty()) << "told once";
}

// The first battle won with Bram's quest given: the result screen shows the purse with the
// wolves' gold, and the field, once back, names the quest's 50 gold and Potion, which the
// purse then holds on top.
TEST_F(DemoQuestRewardBattle, TheWolvesQuestDoneByTheFirstBattleIsToldWhenTheFieldIsBack)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	winByTaps(60 * Second);
	ASSERT_EQ(0, Battle->m_nOutcome) << "won";
	IMenuBase* result = nullptr;
	auto goldShown = [&result]() {
		const std::string text = result ? menuTestFieldText(*result, "_root.gold_txt") : std::string();
		return !text.empty() && text != "(no field)";
	};
	for (int f = 0; f < 20 * Second && !goldShown(); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	const u32 held = bag()->GetGold();
	EXPECT_EQ(std::to_string(held), menuTestFieldText(*result, "_root.gold_txt"));
	const u32 potions = bag()->GetItemIDCount(questrewardtest::Potion);
	frame(2 * Second);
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
	EXPECT_EQ(questrewardtest::WolvesNotice, infoBox(App.get()));
	EXPECT_EQ(held + 50, bag()->GetGold()) << "the quest's gold on top of the battle's";
	EXPECT_LE(potions + 1, bag()->GetItemIDCount(questrewardtest::Potion));
}

// Taric's battle by his fire, with Bram's wolves' quest still open: it pays the gold its two
// wolves and its boar carry (15, 15 and 25, content/tables/CHAR.tsv) and ends no quest of the
// clearing's wolf.
TEST_F(DemoQuestReward, TaricsBattlePaysWhatItsMonstersCarry)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	CQuestProc* quests = CQuestProc::GetInstance();
	quests->AddQuest(questrewardtest::QuestWolves);
	frame(Second);
	ASSERT_NO_FATAL_FAILURE(comeUpTo("taric_npc"));
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	for (int f = 0; f < 40 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
	{
		frame();
		if (f % (Second / 2) != 0)
			continue;
		if (State->m_bPopupShown)
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
		else if (!infoBox(App.get()).empty())
			questrewardtest::closeInfoBox(App.get());
	}
	ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode) << "the wolves attack";
	const u32 gold = bag()->GetGold();
	CCharacterManager* db = CCharacterManager::GetInstance();
	// The monsters near their end and held back; the tip of a first battle skipped, and Taric
	// chooses his own blows.
	CTutorialManager* tips = CTutorialManager::GetInstance();
	for (int f = 0; f < 120 * Second && State->m_chProcMode == PROC_BATTLE_PROG; ++f)
	{
		if (tips->GetActiveTutorial() != 0)
			tips->StopTutorials(static_cast<unsigned>(tips->GetActiveTutorial()), true);
		for (u16 i = 0; i < db->m_nEnemyNum; ++i)
			if (CCharacterLogic* enemy = db->GetCharacterLogic(i, TEAM_ENEMY))
			{
				enemy->m_CharInfo.Gauge = 0.0f;
				if (enemy->m_CharInfo.Stat.HP > 1.0f)
					enemy->m_CharInfo.Stat.HP = 1.0f;
			}
		frame();
		if (State->m_pBattleMgr->GetGameState() >= GAME_STATE_RESULT)
			break;
	}
	ASSERT_EQ(GAME_STATE_RESULT, State->m_pBattleMgr->GetGameState()) << "won";
	for (int f = 0; f < 10 * Second && bag()->GetGold() == gold; ++f)
		frame();
	EXPECT_EQ(gold + 15 + 15 + 25, bag()->GetGold());
	EXPECT_TRUE(quests->IsQuestHave(questrewardtest::QuestWolves)) << "the fireside is not the clearing";
}
