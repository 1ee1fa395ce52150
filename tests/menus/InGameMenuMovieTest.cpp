// The pause menu with the game's own movie from the asset folder: what init and the party
// list show, and what the movie's buttons send back to the screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// One object plays both hosts, so menu events and opened screens land in one list in call order.
// Callbacks not overridden here, such as the status bar and 3D switches, leave no entry, which is
// why the opened screen can be expected at index 0.
class InGameMovieLog : public MenuMgr::Host, public IScreenHost
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { log.push_back("ev" + std::to_string(event.code)); }
	void setPopup(UI_InGameMenu::PopupAnswer, const char* message, const char*, const char*) override
	{
		log.push_back(std::string("popup:") + message);
	}
	void openInven(int mode) override { log.push_back("inven" + std::to_string(mode)); }
	void openShard() override { log.push_back("shard"); }
	void openItemUse() override { log.push_back("itemuse"); }
	void openQuestLog() override { log.push_back("quest"); }
	void openSaveSlots() override { log.push_back("save"); }
	void openPartyOrder() override { log.push_back("party"); }
	void openOptions() override { log.push_back("options"); }
	void openHelp() override { log.push_back("help"); }
	void resumeRaceHud() override { log.push_back("raceHud"); }
	std::vector<std::string> log;
};

class InGameMenuMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Whether this call started Flash is kept and handed back in TearDown, so the matching
		// finish knows what to undo.
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_log);
		m_manager.init();
		MenuMgr::setScreenHost(&m_log);
		const std::string path = menuTestGameMovie("inGameMenu_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		// The movie is unloaded while the screen host is still registered and Flash still runs;
		// the two are let go afterwards.
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		// This flag is global and the leave question sets it to 1, so it would otherwise carry
		// over into the next test.
		isMenuExitConfirmYes = 0;
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	bool shown(const char* path) { return menuTestClipShown(m_screen, path); }

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	bool m_startedFlash = false;
	InGameMovieLog m_log;
	MenuMgr m_manager;
	UI_InGameMenu m_screen;
};

TEST_F(InGameMenuMovieTest, InitShowsThePartyAndTheEntriesAndEachButtonOpensItsScreen)
{
	// The two ways in are told apart by one button each: the race shows race_btn and hides
	// leave_btn, the field does the reverse.
	m_screen.initFromRace();
	EXPECT_TRUE(shown("_root.race_btn"));
	EXPECT_FALSE(shown("_root.leave_btn"));
	m_screen.initFromField();
	EXPECT_FALSE(shown("_root.race_btn"));
	EXPECT_TRUE(shown("_root.leave_btn"));
	const CTextManager* texts = CTextManager::GetInstance();
	EXPECT_EQ(texts->GetStr(UI_InGameMenu::kTextIds[0]), text("_root.equip_btn.label_txt"));
	EXPECT_EQ(texts->GetStr(UI_InGameMenu::kTextIds[11]), text("_root.title_txt"));

	// The second argument, 1, selects the char1 fields. The numbers then read as HP 50 of 80, MP
	// 10 of 20 and level 7.
	m_screen.setCharList(true, 1, 3, 50, 80, 10, 20, 7, "Aria", "", true);
	EXPECT_EQ("Aria   Lv 7", text("_root.char1_name_txt"));
	EXPECT_EQ("HP 50/80    MP 10/20", text("_root.char1_stat_txt"));
	// A first argument of false empties the row, so the name given before must not linger.
	m_screen.setCharList(false, 1, 0, 0, 0, 0, 0, 0, "", "", false);
	EXPECT_EQ("", text("_root.char1_name_txt"));

	struct Row
	{
		const char* button;
		const char* opened;
	};
	const Row rows[] = {
		{"equip_btn", "inven0"},
		{"status_btn", "inven1"},
		{"shard_btn", "shard"},
		{"item_btn", "itemuse"},
		{"party_btn", "party"},
		{"map_btn", "ev13"},
		{"quest_btn", "quest"},
		{"save_btn", "save"},
		{"option_btn", "options"},
		{"help_btn", "help"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.button);
		// Each press hides the menu, so it is opened again for every row, and the log is cleared
		// after that to drop what opening logged.
		m_screen.initFromField();
		m_log.log.clear();
		press(row.button);
		ASSERT_FALSE(m_log.log.empty());
		// Only the first entry is compared, since a button may cause more calls after its screen
		// has opened.
		EXPECT_EQ(row.opened, m_log.log[0]);
		EXPECT_FALSE(shown("_root.equip_btn")) << "the menu is hidden";
		EXPECT_FALSE(shown("_root.leave_btn"));
	}

	m_screen.initFromField();
	m_log.log.clear();
	press("leave_btn");
	// Here the whole log is compared: asking the question must open no screen.
	EXPECT_EQ(std::vector<std::string>{std::string("popup:") + texts->GetStr(2204)}, m_log.log);
	EXPECT_EQ(1, isMenuExitConfirmYes);

	m_screen.initFromRace();
	m_log.log.clear();
	press("race_btn");
	EXPECT_EQ(std::vector<std::string>{std::string("popup:") + texts->GetStr(2205)}, m_log.log);
	// The quit question leaves the menu up until it is answered, so the back button can still be
	// pressed without opening the menu again.
	m_log.log.clear();
	press("back_btn");
	EXPECT_EQ(std::vector<std::string>{"raceHud"}, m_log.log);
	EXPECT_FALSE(m_screen.m_menuOpen);
}

} // namespace
