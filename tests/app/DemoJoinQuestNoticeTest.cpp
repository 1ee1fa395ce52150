// Every quest done is told, as a person plays it (null driver, the build's content): Lysty's and
// Taric's quests end when they join and pay nothing, yet each is named once the field is the
// player's again, after the notice that the member joined; the satchel's chest names the trophy
// that its quest earns with what the quest paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/CTrophyProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace joinquestnotice
{

const char* const LystyJoined = "Lysty joined the party.";
const char* const LystyDone = "Quest done: A Second Blade.";
const char* const TaricJoined = "Taric joined the party.";
const char* const TaricDone = "Quest done: The Herder's Fire.";
const char* const SatchelFound = "Found Bram's Satchel. Reward: 100 gold, Ridge Charm, the Satchel Finder trophy.";

inline std::string infoBox(Application* app) { return apptest::infoBoxText(app); }

//! Notes each new text of the box, then presses its OK.
void noteAndClose(Application* app, std::vector<std::string>& seen)
{
	const std::string shown = infoBox(app);
	if (shown.empty())
		return;
	if (seen.empty() || seen.back() != shown)
		seen.push_back(shown);
	apptest::closeInfoBox(app);
}

std::string joined(const std::vector<std::string>& seen)
{
	std::string all;
	for (const std::string& one : seen)
		all += "[" + one + "] ";
	return all;
}

//! A tracker of trophies of its own, none earned, its file in a folder of the test's.
class FreshTrophies : public CTrophyProc
{
public:
	FreshTrophies()
	{
		SetSaveDirectory("words_trophies_" + std::to_string(getpid()));
		Replace(this);
	}
	~FreshTrophies() override { Replace(nullptr); }
};

} // namespace joinquestnotice

class DemoJoinQuestNotice : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		CQuestReward::GetInstance()->Clear();
		DemoField::SetUp();
	}
	void TearDown() override
	{
		DemoField::TearDown();
		CQuestReward::GetInstance()->Clear();
	}
};

class DemoTaricQuestNotice : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override { CQuestReward::GetInstance()->Clear(); }
	void TearDown() override
	{
		DemoBattleFixture::TearDown();
		CQuestReward::GetInstance()->Clear();
	}
};

class DemoSatchelTrophyNotice : public DemoJoinQuestNotice
{
protected:
	joinquestnotice::FreshTrophies Trophies;
};

} // namespace

using demofield::Second;

// Bram's talk, the first quest, gives his two: once the talk is over a notice names them, as the
// quests done are named; with the clearing's wolf beaten before, his wolves' quest ends at once
// and is told done first, then the satchel's is named.
TEST_F(DemoJoinQuestNotice, BramsTalkIsFollowedByANoticeOfTheQuestsHeGives)
{
	const struct
	{
		bool wolfBeaten;
		std::vector<std::string> told;
	} cases[] = {
		{false, {"New quests: Wolves in the Clearing, Bram's Satchel."}},
		{true, {"Quest done: Wolves in the Clearing. Reward: 50 gold, Potion.", "New quest: Bram's Satchel."}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.wolfBeaten ? "the wolf beaten first" : "the wolf still there");
		if (c.wolfBeaten)
		{
			TearDown();
			SetUp();
			CQuestProc::GetInstance()->DoQuestCompleteForce(41);
		}
		CQuestProc* quests = CQuestProc::GetInstance();
		Leader->m_bDisregard = true;
		std::vector<std::string> lines;
		ASSERT_NO_FATAL_FAILURE(talkTo("bram", &lines));
		ASSERT_TRUE(quests->IsQuestHave(12)) << "he asks for his satchel";
		ASSERT_FALSE(lines.empty());
		EXPECT_NE(std::string::npos, lines.back().find("satchel")) << "his talk heard to its end: " << lines.back();
		std::vector<std::string> seen;
		for (int f = 0; f < 5 * Second; ++f)
		{
			frame();
			if (f % (Second / 2) == 0)
				joinquestnotice::noteAndClose(App.get(), seen);
		}
		EXPECT_EQ(c.told, seen) << joinquestnotice::joined(seen);
		EXPECT_TRUE(CQuestReward::GetInstance()->GetUntold().empty()) << "told once";
	}
}

TEST_F(DemoJoinQuestNotice, LystysQuestIsToldAfterTheNoticeThatSheJoined)
{
	CQuestProc* quests = CQuestProc::GetInstance();
	Leader->m_bDisregard = true;
	// The clearing's wolf beaten: her talk offers to come along.
	quests->DoQuestCompleteForce(41);
	ASSERT_NO_FATAL_FAILURE(talkTo("lysty_npc"));
	std::vector<std::string> seen;
	for (int f = 0; f < 10 * Second; ++f)
	{
		frame();
		if (f % (Second / 2) == 0)
			joinquestnotice::noteAndClose(App.get(), seen);
	}
	ASSERT_TRUE(quests->IsQuestDone(40)) << "she joined";
	EXPECT_EQ((std::vector<std::string>{joinquestnotice::LystyJoined, joinquestnotice::LystyDone}), seen)
		<< joinquestnotice::joined(seen);
	EXPECT_TRUE(CQuestReward::GetInstance()->GetUntold().empty()) << "told once";
}

TEST_F(DemoTaricQuestNotice, TaricsQuestIsToldAfterHisBattleAndTheNoticeThatHeJoined)
{
	ASSERT_NO_FATAL_FAILURE(startNewGame("demo_taric_quest_notice"));
	ASSERT_NO_FATAL_FAILURE(talkToTaric(vector3df(-1, 0, 0), Second));
	ASSERT_NO_FATAL_FAILURE(awaitBattle());
	for (int f = 0; f < 20 * Second && !inPlay(); ++f)
		frame();
	closeTheOpeningTip();
	ASSERT_TRUE(inPlay());
	fellEveryEnemy();
	IMenuBase* result = nullptr;
	for (int f = 0; f < 40 * Second && !(result && menuTestClipShown(*result, "_root.close_btn")); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	frame(Second);
	ASSERT_TRUE(menuTestPress(*result, "close_btn"));
	std::vector<std::string> seen;
	for (int f = 0; f < 30 * Second; ++f)
	{
		frame();
		if (State->m_chProcMode == PROC_FIELD && f % (Second / 2) == 0)
			joinquestnotice::noteAndClose(App.get(), seen);
	}
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestDone(43));
	EXPECT_EQ((std::vector<std::string>{joinquestnotice::TaricJoined, joinquestnotice::TaricDone}), seen)
		<< joinquestnotice::joined(seen);
}

TEST_F(DemoSatchelTrophyNotice, TheSatchelsChestNamesTheTrophyItsQuestEarns)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(openRidgeGate());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	frame(Second);
	CPhysicsObject* box = object<CPhysicsObject>("chest_satchel");
	ASSERT_NE(nullptr, box);
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(-500, 1750, 0), box));
	menuEvent(MenuEvent::Action);
	std::string shown;
	for (int f = 0; f < 5 * Second && shown.empty(); ++f)
	{
		frame();
		shown = joinquestnotice::infoBox(App.get());
	}
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestDone(12));
	EXPECT_TRUE(Trophies.IsComplete(1)) << "the trophy is earned";
	EXPECT_EQ(joinquestnotice::SatchelFound, shown);
}
