// A game saved at the meadow's stone and loaded again (the build's content, a new game, the
// screens' own movies tapped): the party comes back at the stone, and the loading screen shows
// its chapter with no field button over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/world/CSavePoint.h"
#include "menus/MenuEvent.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Loading.h"
#include "menus/UI_SaveLoad.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{

class DemoSaveLoad : public demofield::DemoFieldWithoutSaves
{
protected:
	//! The leader walks up to the meadow's stone, taps its SAVE, the slot and Yes; the page is
	//! left open.
	void saveAtTheStone(int slot)
	{
		CSavePoint* stone = object<CSavePoint>("save1");
		ASSERT_NE(nullptr, stone);
		ASSERT_NO_FATAL_FAILURE(approach(stone->m_vPosition + vector3df(0, -700, 0), stone));
		ASSERT_TRUE(hudShown("use_btn")) << "the stone's button";
		ASSERT_TRUE(menuTestPress(*Hud, "use_btn"));
		frame(Second / 2);
		UI_SaveLoad* page = dynamic_cast<UI_SaveLoad*>(App->getMenuMgr()->getSaveLoad());
		ASSERT_NE(nullptr, page);
		ASSERT_TRUE(page->isOpen());
		ASSERT_TRUE(menuTestPress(*page, "slot" + std::to_string(slot) + "_btn"));
		frame(2);
		ASSERT_TRUE(menuTestPress(*Hud, "yes_btn"));
		frame(Second / 2);
		ASSERT_TRUE(std::filesystem::exists(GetSaveSlotPath(static_cast<unsigned>(slot))));
	}
	bool hudShown(const char* clip) { return menuTestClipShown(*Hud, (std::string("_root.") + clip).c_str()); }
	//! Back in the meadow with the leader where the game was saved.
	void expectTheLeaderBackAt(const vector3df& saved)
	{
		ASSERT_EQ("demo_field", State->m_strCurrentLevel);
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
		EXPECT_LT(Leader->m_vPos.getDistanceFrom(saved), 40.0f)
			<< "the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", saved at " << saved.X << ", "
			<< saved.Y;
	}
};

} // namespace

// Saved at the stone into slot 2 and loaded from the pause menu and from the title, the party
// stands where it stood at the stone, not at the level's start by Tobin's stall.
TEST_F(DemoSaveLoad, AGameSavedAtTheStoneComesBackAtTheStone)
{
	ASSERT_NO_FATAL_FAILURE(saveAtTheStone(2));
	const vector3df saved = Leader->m_vPos;
	_KVSaveHeader header;
	KV_LoadHeader(2, &header);
	EXPECT_NEAR(saved.X, header.nPos[0], 1.0f) << "the slot holds the leader's place";
	EXPECT_NEAR(saved.Y, header.nPos[1], 1.0f);
	UI_SaveLoad* page = dynamic_cast<UI_SaveLoad*>(App->getMenuMgr()->getSaveLoad());
	ASSERT_NE(nullptr, page);
	ASSERT_TRUE(menuTestPress(*page, "back_btn"));
	frame(Second / 2);
	for (const bool fromTitle : {false, true})
	{
		SCOPED_TRACE(fromTitle ? "loaded from the title" : "loaded from the pause menu");
		// Off to Tobin's stall, in its paved yard, before the load.
		ASSERT_NO_FATAL_FAILURE(comeUpTo("tobin"));
		for (int f = 0; f < Second; ++f)
			pushOnce(vector3df(300, -700, 0));
		stick(0.0f, 0.0f);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(readyToLoad(fromTitle));
		menuEvent(MenuEvent::Load, 2);
		frame();
		ASSERT_NO_FATAL_FAILURE(toField());
		ASSERT_NO_FATAL_FAILURE(expectTheLeaderBackAt(saved));
	}
}

// Loaded with the leader by the stone, whose SAVE button the field shows again once it is back:
// while the loading screen is drawn no field button stands over it, it names its chapter in
// words, and it says Ready only once the bar is full.
TEST_F(DemoSaveLoad, TheLoadingScreenNamesItsChapterAndNoFieldButtonLiesOverIt)
{
	ASSERT_NO_FATAL_FAILURE(saveAtTheStone(2));
	UI_SaveLoad* page = dynamic_cast<UI_SaveLoad*>(App->getMenuMgr()->getSaveLoad());
	ASSERT_NE(nullptr, page);
	ASSERT_TRUE(menuTestPress(*page, "back_btn"));
	frame(Second / 2);
	ASSERT_TRUE(hudShown("use_btn")) << "back at the stone, its button";
	// The pause button's menu, its Load entry, the slot and Yes.
	ASSERT_TRUE(menuTestPress(*Hud, "pause_btn"));
	frame(Second / 2);
	MenuMgr* menus = App->getMenuMgr();
	ASSERT_TRUE(menus->getSlotState(MenuMgr::SlotInGameMenu).visible);
	menus->Get_InGameMenu()->OnFSCommand("19", "");
	frame(Second / 2);
	ASSERT_TRUE(page->isOpen());
	ASSERT_EQ(UI_SaveLoad::ModeLoadInGame, page->getMode());
	ASSERT_TRUE(menuTestPress(*page, "slot2_btn"));
	frame(2);
	ASSERT_TRUE(menuTestPress(*Hud, "yes_btn"));
	UI_Loading* loading = dynamic_cast<UI_Loading*>(menus->getLoading());
	ASSERT_NE(nullptr, loading);
	int shownFrames = 0;
	std::string chapter, early, readyAtTheEnd = "(not at 100%)";
	// A slow tablet's frames, at the longest step the game takes (99 ms), until the loading
	// screen is gone and the field is back.
	for (int f = 0; f < 1000 && !(shownFrames > 0 && !menus->getSlotState(MenuMgr::SlotLoading).visible); ++f)
	{
		demofield::g_Clock += 99;
		App->Update();
		if (!menus->getSlotState(MenuMgr::SlotLoading).visible || !loading->GetFlashRoot() ||
			!loading->GetFlashRoot()->get_visible())
			continue;
		++shownFrames;
		chapter = menuTestFieldText(*loading, "_root.chapter_txt");
		const std::string progress = menuTestFieldText(*loading, "_root.progress_txt");
		const std::string last = menuTestFieldText(*loading, "_root.last_txt");
		if (progress == "100%")
			readyAtTheEnd = last;
		else if (!last.empty() && early.empty())
			early = "\"" + last + "\" at " + progress;
		const bool hud = menus->getSlotState(MenuMgr::SlotGetItem).visible && Hud->GetFlashRoot() &&
			Hud->GetFlashRoot()->get_visible();
		for (const char* button : {"use_btn", "talk_btn", "ride_btn", "off_btn", "pause_btn"})
			if (hud && hudShown(button))
			{
				ADD_FAILURE() << button << " over the loading screen at "
							  << menuTestFieldText(*loading, "_root.progress_txt");
				f = 3000;
			}
	}
	EXPECT_GT(shownFrames, 5) << "the loading screen was up";
	EXPECT_EQ("Chapter 1", chapter) << "the chapter in words, not a bare number";
	EXPECT_EQ("", early) << "the last line before the loading is done";
	EXPECT_EQ("Ready", readyAtTheEnd) << "the last line once the loading is done";
}

// Ridden up to the stone on the bird, called by Tobin's stall: the slot holds the stone's place,
// and the load sets the party down there.
TEST_F(DemoSaveLoad, AGameSavedRidingAtTheStoneComesBackAtTheStone)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(-1000, -1200, 0)));
	const vector3df called = Leader->m_vPos;
	CSavePoint* stone = object<CSavePoint>("save1");
	ASSERT_NE(nullptr, stone);
	const vector3df from = stone->m_vPosition + vector3df(0, -700, 0);
	for (int f = 0; f < 10 * Second && Leader->m_vPos.getDistanceFrom(from) > 150.0f; ++f)
		pushOnce(from);
	stick(0.0f, 0.0f);
	for (int f = 0; f < 4 * Second && State->m_pFocusObject != stone; ++f)
		pushOnce(stone->m_vPosition);
	stick(0.0f, 0.0f);
	frame(Second / 2);
	ASSERT_EQ(stone, State->m_pFocusObject) << "in focus, from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	ASSERT_TRUE(Leader->m_bRiding);
	ASSERT_TRUE(menuTestPress(*Hud, "use_btn"));
	frame(Second / 2);
	UI_SaveLoad* page = dynamic_cast<UI_SaveLoad*>(App->getMenuMgr()->getSaveLoad());
	ASSERT_NE(nullptr, page);
	ASSERT_TRUE(page->isOpen());
	ASSERT_TRUE(menuTestPress(*page, "slot2_btn"));
	frame(2);
	ASSERT_TRUE(menuTestPress(*Hud, "yes_btn"));
	frame(Second / 2);
	const vector3df saved = Leader->m_vPos;
	_KVSaveHeader header;
	KV_LoadHeader(2, &header);
	std::printf("called %g %g saved %g %g header %d %d riding %d\n", called.X, called.Y, saved.X, saved.Y,
		header.nPos[0], header.nPos[1], header.bRiding);
	EXPECT_LT(saved.getDistanceFrom(stone->m_vPosition), 450.0f);
	EXPECT_NEAR(saved.X, header.nPos[0], 1.0f) << "the slot holds the leader's place";
	EXPECT_NEAR(saved.Y, header.nPos[1], 1.0f);
	ASSERT_TRUE(menuTestPress(*page, "back_btn"));
	frame(Second / 2);
	ASSERT_NO_FATAL_FAILURE(readyToLoad(true));
	menuEvent(MenuEvent::Load, 2);
	frame();
	ASSERT_NO_FATAL_FAILURE(toField());
	Leader = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, Leader);
	EXPECT_LT(Leader->m_vPos.getDistanceFrom(saved), 40.0f)
		<< "the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", saved at " << saved.X << ", "
		<< saved.Y;
}


// A game played first: saved at the stone, the pause menu's page of saves opened and closed, the
// pause menu's quit to the title; then the title's Continue, the slot and Yes, each a finger's
// tap, and Yes tapped again at once. The title's Continue lies under Yes: the title and the page,
// put away by the load, take no more taps, and the field comes back alone.
TEST_F(DemoSaveLoad, ContinueAfterAGameClosesThePageAndItsQuestion)
{
	ASSERT_NO_FATAL_FAILURE(saveAtTheStone(2));
	MenuMgr* menus = App->getMenuMgr();
	auto shown = [menus](int slot) { return menus->getSlotState(slot).visible != 0; };
	tap(512, 550); // the page's Back
	ASSERT_FALSE(shown(MenuMgr::SlotSaveLoad) && dynamic_cast<UI_SaveLoad*>(menus->getSaveLoad())->isOpen());
	tap(976, 48); // II
	ASSERT_TRUE(shown(MenuMgr::SlotInGameMenu));
	tap(875, 330); // Load
	UI_SaveLoad* page = dynamic_cast<UI_SaveLoad*>(menus->getSaveLoad());
	ASSERT_NE(nullptr, page);
	ASSERT_TRUE(page->isOpen());
	ASSERT_EQ(UI_SaveLoad::ModeLoadInGame, page->getMode());
	tap(512, 550); // Back
	ASSERT_TRUE(shown(MenuMgr::SlotInGameMenu)) << "the page's Back is the pause menu";
	frame(Second);
	ASSERT_TRUE(menuTestPress(*menus->Get_InGameMenu(), "leave_btn"));
	frame(2);
	ASSERT_TRUE(Hud->isPopupUp());
	tap(372, 290); // Yes
	for (int f = 0; f < 200 && State->m_chProcMode != PROC_MAIN_MENU; ++f)
		frame();
	ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
	frame(2 * Second);
	tap(512, 278); // Continue
	page = dynamic_cast<UI_SaveLoad*>(menus->getSaveLoad());
	ASSERT_NE(nullptr, page);
	ASSERT_TRUE(page->isOpen());
	ASSERT_EQ(UI_SaveLoad::ModeLoadTitle, page->getMode());
	tap(512, 354); // slot 2
	ASSERT_TRUE(Hud->isPopupUp()) << "Load this game?";
	// Yes, and the finger taps there again at once, as a player who saw nothing happen does.
	for (int again = 0; again < 2; ++again)
	{
		mouse(pelune::EMIE_LMOUSE_PRESSED_DOWN, 372, 290);
		frame(2);
		mouse(pelune::EMIE_LMOUSE_LEFT_UP, 372, 290);
		frame();
		EXPECT_FALSE(Hud->isPopupUp()) << "Yes closes the question, tap " << again;
	}
	ASSERT_NO_FATAL_FAILURE(toField());
	EXPECT_FALSE(shown(MenuMgr::SlotSaveLoad)) << "the page is closed";
	EXPECT_FALSE(page->isOpen());
	EXPECT_FALSE(shown(MenuMgr::SlotMainMenu)) << "the title is closed";
	EXPECT_FALSE(Hud->isPopupUp()) << "the question is closed";
	EXPECT_EQ(-1, menus->getModalSlot());
}

// A game auto-saved on the ridge and loaded, then a new game's auto-save, a walk to Tobin's stall
// and a lost battle: game over's Continue brings the party back where the auto-save was made.
TEST_F(DemoSaveLoad, GameOverContinuesWhereTheAutoSaveWasMade)
{
	// A first game: the bird called by Tobin's stall and ridden, the ridge's auto-save loaded
	// from the title; then a new game.
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(300, -1000, 0)));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(readyToLoad(true));
	menuEvent(MenuEvent::Load, 0);
	frame();
	ASSERT_NO_FATAL_FAILURE(toField());
	ASSERT_EQ("demo_ridge", State->m_strCurrentLevel);
	ASSERT_NO_FATAL_FAILURE(readyToLoad(true));
	tap(512, 216); // New Game
	ASSERT_TRUE(Hud->isPopupUp()) << "the auto-save will be replaced";
	tap(372, 290); // Yes
	ASSERT_NO_FATAL_FAILURE(toField());
	Leader = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, Leader);
	Leader->m_bDisregard = true;
	ASSERT_TRUE(std::filesystem::exists(GetSaveSlotPath(0))) << "the new game's auto-save";
	_KVSaveHeader header;
	KV_LoadHeader(0, &header);
	const vector3df saved(static_cast<float>(header.nPos[0]), static_cast<float>(header.nPos[1]),
		static_cast<float>(header.nPos[2]));
	EXPECT_LT(Leader->m_vPos.getDistanceFrom(saved), 40.0f) << "the auto-save holds the start";
	ASSERT_NO_FATAL_FAILURE(comeUpTo("tobin"));
	ASSERT_GT(Leader->m_vPos.getDistanceFrom(saved), 300.0f) << "off to Tobin's stall";
	// The roaming wolf meets the party, and the party falls.
	Leader->m_bDisregard = false;
	CCharNPC* wolf = nullptr;
	for (CCharNPC* npc : State->m_setNPC)
		if (npc->m_pBattleNPCInfo)
			wolf = npc;
	ASSERT_NE(nullptr, wolf);
	ASSERT_NO_FATAL_FAILURE(meetTheMonster(wolf));
	frame(Second);
	State->m_pBattleMgr->m_nOutcome = 1;
	State->Set_Child_State(PROC_BATTLE_END);
	for (int f = 0; f < 10 * Second && State->m_chProcMode != PROC_GAME_OVER; ++f)
		frame();
	ASSERT_EQ(PROC_GAME_OVER, State->m_chProcMode);
	for (int f = 0; f < 10 * Second && !Hud->isPopupUp(); ++f)
		frame();
	ASSERT_TRUE(Hud->isPopupUp()) << "Continue from the last save?";
	tap(372, 290); // Yes
	ASSERT_NO_FATAL_FAILURE(toField());
	ASSERT_NO_FATAL_FAILURE(expectTheLeaderBackAt(saved));
}
