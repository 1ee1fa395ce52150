// A game saved at the meadow's stone and loaded again (the build's content, a new game, the
// screens' own movies tapped): the party comes back at the stone, and the loading screen shows
// its chapter with no field button over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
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
		ASSERT_EQ("demo_field", State->m_strCurrentLevel);
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
		EXPECT_LT(Leader->m_vPos.getDistanceFrom(saved), 40.0f)
			<< "the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", saved at " << saved.X << ", "
			<< saved.Y;
	}
}

// Loaded with the leader by the stone, whose SAVE button the field shows again once it is back:
// while the loading screen is drawn no field button stands over it, and it names its chapter in
// words.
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
	std::string chapter;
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

