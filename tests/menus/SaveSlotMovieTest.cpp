// The save slot screen with the game's own movie from the asset folder: the slot buttons the
// slot filler shows and what pressing them asks in the save and load layouts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_SaveLoad.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

class SaveSlotMovieHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { events.push_back(event.code * 100 + event.a); }
	std::vector<int> events;
};

class SaveSlotMovieLinks : public IScreenHost
{
public:
	void setPopup(UI_SaveLoad::PopupAnswer a, const char*, const char*, const char*) override
	{
		answer = a;
		++asked;
	}
	void reopenInGameMenu() override { ++reopened; }
	void restoreFieldUI() override {}
	void setPauseByButton(bool, bool) override {}
	bool loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& header) override
	{
		if (slot == 0 && autoSaved)
		{
			header.map = "field_01";
			header.chapter = 1;
			header.playSeconds = 630;
			header.level = 2;
			return true;
		}
		if (slot != 1)
			return false;
		header.map = "field_01";
		header.chapter = 2;
		header.playSeconds = 3723;
		header.level = 17;
		return true;
	}
	std::string mapDisplayName(const char*) override { return "Old Harbour"; }

	UI_SaveLoad::PopupAnswer answer = nullptr;
	//! Slot 0, the auto-save, holds a game.
	bool autoSaved = false;
	int asked = 0;
	int reopened = 0;
};

class SaveSlotMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		const std::string path = menuTestGameMovie("saveLoad_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }
	double alpha(const char* path)
	{
		swfrt::character* clip = m_screen.Find(path);
		swfrt::as_value value;
		if (!clip || !clip->get_member(swfrt::kx_stringi("_alpha"), &value))
			return -1.0;
		return value.to_number();
	}

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	bool m_startedFlash = false;
	SaveSlotMovieHost m_host;
	SaveSlotMovieLinks m_links;
	MenuMgr m_manager;
	UI_SaveLoad m_screen;
};

TEST_F(SaveSlotMovieTest, TheSaveLayoutAsksForEverySlotAndSavesOnYes)
{
	m_screen.initSave(UI_SaveLoad::ModeSavePoint);
	m_screen.fillSlots();
	EXPECT_NE(std::string::npos, text("_root.slot1_btn.label_txt").find("Old Harbour"));
	const std::string info = text("_root.slot1_info_txt");
	EXPECT_NE(std::string::npos, info.find("17"));
	EXPECT_NE(std::string::npos, info.find("1:02:03"));
	// Slot 0 is the auto-save: marked, dimmed and not saved into at a save point.
	EXPECT_EQ(menuText(UI_SaveLoad::kTextAutoSave), text("_root.slot0_tag_txt"));
	EXPECT_EQ(menuText(UI_SaveLoad::kTextAutoSaveNote), text("_root.slot0_note_txt"));
	EXPECT_GT(100.0, alpha("_root.slot0_btn"));
	press("slot0_btn");
	EXPECT_EQ(0, m_links.asked) << "the auto-save is not a save point's slot";

	press("slot2_btn");
	EXPECT_EQ(1, m_links.asked) << "an empty slot can be saved into";
	ASSERT_NE(nullptr, m_links.answer);
	m_links.answer(true);
	EXPECT_EQ((std::vector<int>{1700, 1902}), m_host.events);
}

// The auto-save's row tells its level and play time on the save page as on the load page, as
// every other row does; the save page adds the note that the game writes it.
TEST_F(SaveSlotMovieTest, TheAutoSaveRowShowsItsLevelAndTimeOnBothPages)
{
	m_links.autoSaved = true;
	for (bool save : {true, false})
	{
		SCOPED_TRACE(save ? "the save page" : "the load page");
		if (save)
			m_screen.initSave(UI_SaveLoad::ModeSavePoint);
		else
			m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
		m_screen.fillSlots();
		EXPECT_NE(std::string::npos, text("_root.slot0_btn.label_txt").find("Old Harbour"));
		EXPECT_EQ(menuText(UI_SaveLoad::kTextIds[2]) + std::string(" 2   0:10:30"), text("_root.slot0_info_txt"));
		EXPECT_EQ(save ? menuText(UI_SaveLoad::kTextAutoSaveNote) : std::string(), text("_root.slot0_note_txt"));
	}
}

TEST_F(SaveSlotMovieTest, TheLoadLayoutAsksOnlyForUsedSlotsAndHidesOnLoading)
{
	m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
	m_screen.fillSlots();
	EXPECT_EQ(menuText(UI_SaveLoad::kTextAutoSave), text("_root.slot0_tag_txt")) << "marked in the load layout too";
	EXPECT_EQ(100.0, alpha("_root.slot0_btn"));
	press("slot0_btn");
	EXPECT_EQ(0, m_links.asked);
	press("slot1_btn");
	EXPECT_EQ(1, m_links.asked);
	EXPECT_EQ(1, m_screen.getChosenSlot());
	ASSERT_NE(nullptr, m_links.answer);
	m_links.answer(true);
	EXPECT_EQ((std::vector<int>{1800, 2001}), m_host.events);
	ASSERT_NE(nullptr, m_screen.GetFlashRoot());
	EXPECT_FALSE(m_screen.GetFlashRoot()->get_visible());
	EXPECT_FALSE(m_screen.isOpen());

	m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
	EXPECT_TRUE(m_screen.GetFlashRoot()->get_visible());
	press("back_btn");
	EXPECT_EQ(1, m_links.reopened);
	EXPECT_FALSE(m_screen.isOpen());
}

// An empty slot reads as empty on both pages: its plate and its words are faint, with the empty
// slot's text; a used slot's stand full, and a slot saved into later comes up full.
TEST_F(SaveSlotMovieTest, AnEmptySlotReadsAsEmptyNotAsAButton)
{
	for (bool save : {true, false})
	{
		SCOPED_TRACE(save ? "the save page" : "the load page");
		m_links.autoSaved = false;
		if (save)
			m_screen.initSave(UI_SaveLoad::ModeSavePoint);
		else
			m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
		m_screen.fillSlots();
		for (const char* slot : {"_root.slot0_btn", "_root.slot2_btn", "_root.slot3_btn"})
		{
			SCOPED_TRACE(slot);
			EXPECT_EQ(menuText(UI_SaveLoad::kTextIds[1]), text((std::string(slot) + ".label_txt").c_str()));
			EXPECT_GE(50.0, alpha((std::string(slot) + ".face").c_str())) << "a faint plate, as the auto-save's on the save page";
			EXPECT_GE(60.0, alpha((std::string(slot) + ".label_txt").c_str())) << "faint words";
		}
		EXPECT_EQ(100.0, alpha("_root.slot1_btn.face"));
		EXPECT_EQ(100.0, alpha("_root.slot1_btn.label_txt"));
		m_links.autoSaved = true;
		m_screen.fillSlots();
		EXPECT_EQ(100.0, alpha("_root.slot0_btn.face")) << "once saved into";
		EXPECT_EQ(100.0, alpha("_root.slot0_btn.label_txt"));
	}
}

} // namespace
