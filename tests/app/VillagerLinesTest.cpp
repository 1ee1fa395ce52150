// The villagers' lines against what the party has done (null driver, the build's content): each
// villager, talked to through the game's TALK, says the lines that fit the progress of that
// moment, in the field and on the ridge, after the level is entered again and after a load.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CZaveraRace.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;

using demofield::DemoField;
using demofield::Second;

namespace
{

//! Bram's satchel's quest (QUEST_FIND_SATCHEL, content/scripts/questdefine.lua).
const u32 QuestFindSatchel = 12;

class VillagerLines : public DemoField
{
protected:
	//! What a talk with the villager says: its boxes' texts, each box's pages joined by "|".
	std::vector<std::string> said(const char* name)
	{
		std::vector<std::string> lines;
		talkTo(name, &lines);
		return lines;
	}
	//! The texts of the rows, one a box when apart, or one box of all of them joined by "|".
	static std::string joined(const std::vector<u32>& rows)
	{
		std::string text;
		for (u32 row : rows)
			text += (text.empty() ? "" : "|") + std::string(CTextManager::GetInstance()->GetStr(row));
		return text;
	}
		std::string infoBox() const { return apptest::infoBoxText(App.get()); }
	//! OK on the information box, when it shows.
	void closeInfoBox()
	{
		if (UI_GetItem* hud = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem()))
			if (!infoBox().empty())
				menuTestPress(*hud, "info_btn");
		frame(Second);
	}
	//! The leader walks up to the thing from `from` and taps the action button on it; the
	//! notice it brings up is given back.
	std::string use(const vector3df& from, CPhysicsObject* thing)
	{
		// Walked up to as a person does, looking the way he goes (a talk before may have turned the view).
		vector3df way = thing->m_vPosition - from;
		way.Z = 0.0f;
		way.normalize();
		way.Z = 0.3f;
		State->m_FieldCamera.SetViewDirection_Immediate(way.normalize());
		approach(from, thing);
		State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
		frame(2 * Second);
		const std::string notice = infoBox();
		closeInfoBox();
		return notice;
	}
	//! The villagers of the level, each with the rows its one box of lines shows.
	struct Expect
	{
		const char* villager;
		std::vector<u32> rows;
	};
	void expectLines(const char* when, const std::vector<Expect>& expects)
	{
		SCOPED_TRACE(when);
		for (const Expect& expect : expects)
		{
			const std::vector<std::string> lines = said(expect.villager);
			ASSERT_EQ(1u, lines.size()) << expect.villager << ": one box";
			EXPECT_EQ(joined(expect.rows), lines[0]) << expect.villager;
			frame(Second);
		}
	}
};

} // namespace

// Step by step through the demo's story, each step done as the game does it (a battle's win
// counted, the chest opened and the lever pulled with the action button, Taric joined by his
// script, the satchel's chest counted), the villagers' lines fit what is done so far.
TEST_F(VillagerLines, EachVillagersLinesFollowTheProgressAlsoAfterALoad)
{
	Leader->m_bDisregard = true;
	CQuestProc* quests = CQuestProc::GetInstance();
	const struct Step
	{
		const char* what;
		std::function<void()> act;
		const char* level;
		std::vector<Expect> expects;
	} steps[] = {
	    {"a new game", [] {}, "demo_field", {{"bram", {3001, 3002, 3003, 3004}}, {"mira", {9301}}, {"orin", {3406}}}},
	    {"the clearing's wolf beaten", [&] { quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1")); }, "demo_field",
	     {{"bram", {9460, 3002, 3004}}, {"mira", {9070}}}},
	    {"the chest by the trees opened",
	     [&] { use(vector3df(250, 700, 0), object<CTreasureBox>("chest1")); }, "demo_field",
	     {{"bram", {9460, 3004}}}},
	    {"on the ridge, the gate shut", [&] { toRidgeAtPeace(); }, "demo_ridge",
	     {{"ridge_herder", {9311, 9312}}}},
	    {"the lever pulled",
	     [&] {
		     EXPECT_EQ(CTextManager::GetInstance()->GetStr(9468),
		               use(vector3df(300, 850, 0), object<CSwitchObject>("ridge_lever")))
		         << "the pull's notice";
	     },
	     "demo_ridge", {{"ridge_herder", {9311, 9465}}}},
	    {"Taric joined",
	     [&] { run("KV.AddQuest(QUEST_TARIC)\nKV.DeleteNPC(\"taric_npc\")\nKV.AddPartyMember(\"taric\", \"taric\", 1)\nKV.DoQuestComplete(QUEST_TARIC)\n"); },
	     "demo_ridge", {{"ridge_herder", {9464, 9465}}}},
	    {"the satchel found, back in the field",
	     [&] {
		     quests->OnRaiseTrigger(RaiseTrigger(7, "chest_satchel"));
		     frame(Second);
		     closeInfoBox();
		     toLevel("demo_field", "field_from_ridge");
		     Leader->m_bDisregard = true;
	     },
	     "demo_field", {{"bram", {9460, 9461}}, {"mira", {9462, 9463}}}},
	    {"the auto-save of the field continued from the title",
	     [&] {
		     ASSERT_NO_FATAL_FAILURE(continueFromTitle());
		     Leader->m_bDisregard = true;
	     },
	     "demo_field", {{"bram", {9460, 9461}}, {"mira", {9462, 9463}}}},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.what);
		step.act();
		ASSERT_FALSE(HasFatalFailure());
		ASSERT_EQ(step.level, State->m_strCurrentLevel);
		frame(Second);
		ASSERT_NO_FATAL_FAILURE(expectLines(step.what, step.expects));
		// OK on every notice the step and the talks put up (Bram's talk gives one), as a
		// player taps it, so the next step's notice is its own.
		for (int i = 0; i < 4 && !infoBox().empty(); ++i)
			closeInfoBox();
	}
}

// The satchel found on the ridge while the clearing's wolf still roams: Mira, who has pointed to
// Bram, tells that one of his troubles is over and the other is not, and so after a load.
TEST_F(VillagerLines, MiraTellsOfTheWolvesWhenTheSatchelComesBackFirst)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(expectLines("a new game", {{"bram", {3001, 3002, 3003, 3004}}, {"mira", {9301}}}));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(openRidgeGate());
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(7, "chest_satchel"));
	frame(Second);
	closeInfoBox();
	ASSERT_NE(0, CQuestProc::GetInstance()->IsQuestDone(QuestFindSatchel)) << "the satchel's quest is done";
	toLevel("demo_field", "field_from_ridge");
	Leader->m_bDisregard = true;
	ASSERT_NE(nullptr, object<CCharNPC>("wolf1")) << "the clearing's wolf is still there";
	ASSERT_NO_FATAL_FAILURE(expectLines("the satchel back, the wolf still there", {{"mira", {9071}}}));
	ASSERT_NO_FATAL_FAILURE(continueFromTitle());
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(expectLines("the auto-save continued", {{"mira", {9071}}}));
}

// Taric asks to be taken along by the party that stands before him: Zadozod alone asks him to
// walk with him, with Lysty to walk with them.
TEST_F(VillagerLines, ZadozodAsksTaricAlongForThePartyHeLeads)
{
	for (bool withLysty : {false, true})
	{
		SCOPED_TRACE(withLysty ? "with Lysty" : "alone");
		if (withLysty)
		{
			TearDown();
			SetUp();
			run("KV.AddQuest(40)\nKV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\nKV.DoQuestComplete(40)\n");
			frame(Second);
		}
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
		std::vector<std::string> lines;
		ASSERT_NO_FATAL_FAILURE(talkTo("taric_npc", &lines));
		ASSERT_LE(2u, lines.size());
		EXPECT_EQ(CTextManager::GetInstance()->GetStr(withLysty ? 9202 : 9466), lines[1]);
	}
}

// Lysty, once the clearing's wolves are gone, asks after them as fits the party before her:
// Zadozod alone drove them off on his own, Zadozod and Taric did it as two.
TEST_F(VillagerLines, LystyAsksAfterTheWolvesAsFitsThePartyBeforeHer)
{
	for (bool withTaric : {false, true})
	{
		SCOPED_TRACE(withTaric ? "with Taric" : "alone");
		if (withTaric)
		{
			TearDown();
			SetUp();
			run("KV.AddPartyMember(\"taric\", \"taric\", 1)\n");
		}
		run("KV.AddQuest(41)\nKV.DoQuestComplete(41)\n");
		frame(Second);
		closeInfoBox();
		std::vector<std::string> lines;
		ASSERT_NO_FATAL_FAILURE(talkTo("lysty_npc", &lines));
		ASSERT_LE(1u, lines.size());
		EXPECT_EQ(CTextManager::GetInstance()->GetStr(withTaric ? 9350 : 3402), lines[0]);
	}
}

// Pell tells the whole of the rules before the first run and only a word before the next.
TEST_F(VillagerLines, PellSaysLessOnceTheFirstRunHasBeenRidden)
{
	Leader->m_bDisregard = true;
	CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
	const std::vector<std::vector<u32>> talks = {{9101, 9102, 9104, 9103}, {9467, 9103}};
	for (const std::vector<u32>& rows : talks)
	{
		SCOPED_TRACE(rows.size() == 4 ? "the first talk" : "the talk after a run");
		std::vector<std::string> lines;
		ASSERT_NO_FATAL_FAILURE(talkTo("pell", &lines));
		std::vector<std::string> want;
		for (u32 row : rows)
			want.push_back(CTextManager::GetInstance()->GetStr(row));
		EXPECT_EQ(want, lines);
		// The run he starts, ended as the race's pause menu ends it.
		for (int f = 0; f < 10 * Second && State->m_chProcMode != PROC_ZAVERA_PROG; ++f)
			frame();
		ASSERT_EQ(PROC_ZAVERA_PROG, State->m_chProcMode);
		frame(2 * Second);
		if (rows.size() == 4)
			tap(512, 524);
		race->GetRace().StateStart(7);
		race->SetPause(false);
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
		frame(2 * Second);
		Leader = State->m_pFieldCharacter;
		Leader->m_bDisregard = true;
	}
}
